#pragma once
// The RTF export filter. Every line of a page becomes one paragraph with a
// tab stop at the x of each of its texts; each text is a group with its own
// font, size, style and colour; the vertical distance between lines is
// imitated with blank paragraphs of fixed heights; pages are separated by
// page breaks or run on. Line and blank paragraphs carry exact heights and
// the header names the first page's paper, so that a word processor lays
// each page out on one sheet. The header goes to the output stream when the
// first page starts; the rest waits in Body, since the font and colour
// tables that stand before it are complete only at the end (Close).
//
// Units: page pixels (96 per inch) in, twips out: a pixel is 11907/794 twips,
// a millimetre 56.7 twips, both rounded halves to even.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportFilter.h"
#include "platform/Component.h"
#include "platform/Font.h"
#include "platform/GraphicsTypes.h"

namespace zn {

class TStream;
class TStringList;

// The entries of a pending line (its tab stops or its text groups): each a
// piece of RTF at an x, kept in the order in which the pieces behind their
// x keys (PadNumber) compare as texts without regard to case, and, when
// asked, then by their bytes. An entry equal to one already there is not
// added. The pieces share one buffer, so that a line costs no allocation
// once the buffers have grown.
class TLineEntries {
public:
    explicit TLineEntries(bool bytesBreakTies) : bytesBreakTies_(bytesBreakTies) {}

    // The shared buffer: a new piece is appended to it, then Add takes it.
    std::string& Text() { return text_; }
    // Takes the piece from `start` to the end of Text() as the entry at x;
    // false (and the piece dropped) when an equal entry is there.
    bool Add(int32_t x, size_t start);
    void Clear();

    int Count() const { return static_cast<int>(entries_.size()); }
    std::string_view Piece(int index) const;

private:
    struct Entry {
        int32_t X;     // page pixels
        size_t Start;  // of the piece in text_
        size_t Length;
    };
    // Where the entry goes; none when an equal one is there.
    std::optional<size_t> Place(const Entry& entry) const;
    int Compare(const Entry& a, const Entry& b) const;

    bool bytesBreakTies_;
    std::string text_;
    std::vector<Entry> entries_;
};

// The document after the header, kept in memory until Close, in blocks
// filled one after another: a long document grows without being copied.
class TRtfBody {
public:
    // The block to append at most `bytes` more bytes to, so that a line
    // can be put together right where it stays.
    std::string& BlockFor(size_t bytes);
    void Append(std::string_view text) { BlockFor(text.size()) += text; }
    int64_t Size() const; // bytes
    // Removes `tail` from the end when the body ends with it.
    bool DropTail(std::string_view tail);
    // Writes the whole body; raises the stream's write error.
    void SaveToStream(TStream& stream) const;

private:
    static constexpr size_t BlockSize = 64 * 1024; // bytes a block is opened with
    std::vector<std::string> blocks_;
};

class TznRichExportFilter : public TznExportFilter {
public:
    explicit TznRichExportFilter(TStream* stream);
    // Writes the document when Close has not run (dropping a write error).
    ~TznRichExportFilter() override;

    static const TznExportFilterClass& Class();

    // Shows the options dialog; on OK takes its options and answers true.
    bool ConfirmOptions() override;
    void StartPage(int32_t width, int32_t height) override;
    void WriteText(int32_t x, int32_t y, const std::string& text, const TFont& font) override;
    // Writes the pending line.
    void FinishPage() override;
    // Writes the font table, the colour table and the closed body after the
    // header (the header too when no page started, so that the document is
    // always whole). Runs once; raises the stream's write error.
    void Close() override;

    bool PageBreak = false;   // every page after the first starts on a new RTF page
    bool KeepLines = false;   // no blank spacing paragraphs
    bool FirstPage = true;    // until the first page starts
    int32_t LineHeight = -1;  // page pixels; -1 while the page has no pending line
    int32_t LineY = 0;        // page pixels, of the pending line
    int32_t MarginLeft = 0;   // twips
    int32_t MarginTop = 0;    // twips
    int32_t MarginRight = 0;  // twips
    int32_t MarginBottom = 0; // twips
    TRtfBody Body;                         // the document after the header
    std::unique_ptr<TStringList> Fonts;    // face names by first use, "Arial" first; case ignored
    std::unique_ptr<TStringList> Colors;   // "\redR\greenG\blueB;" by first use
    TLineEntries TabStops{false};          // of the pending line: "\txN", one per x
    TLineEntries Cells{true};              // text groups of the pending line: "{\tab" codes " " text "}"

private:
    // The codes of the last font, for as long as its face, height, style
    // and colour and the sizes of the two tables stay as they were (table
    // entries are only ever appended, so their indexes hold): most texts
    // share the font of the text before them.
    struct LastFont {
        bool Valid = false;
        std::string Name;
        int32_t Height = 0; // pixels
        TFontStyles Style = 0;
        TColor Color = 0;
        int FontCount = 0;  // of Fonts
        int ColorCount = 0; // of Colors
        std::string Codes;  // FormatCodes
    };

    void WriteHeader(int32_t width, int32_t height); // of the first page, page pixels; 0 for none
    std::string_view TakePageBreak(); // "\pagebb" for the first paragraph after a page break, once
    void AddFontAndColor(const TFont& font);
    void AddSpacing(int64_t pixels);
    void AddTabStop(int32_t x);
    void AddCell(int32_t x, const std::string& text, const TFont& font);
    std::string ColorEntry(const TFont& font) const;
    const std::string& FormatCodes(const TFont& font);
    bool IsLastFont(const TFont& font) const;
    void FlushLine();

    LastFont lastFont_;
    int64_t spacingLeft_ = 0; // spacing pixels the current page may still write
    bool breakPending_ = false; // the next paragraph starts a new RTF page
    bool closed_ = false;
};

// The line height of a font on the screen: cell height plus external leading (pixels).
int32_t TextLineHeight(const TFont& font);

// A UTF-8 text as RTF text: "\", "{" and "}" behind a backslash, characters
// of Windows-1252 as its bytes (from 0x80 on as "\'hh", lower-case hex, so
// that the document stays 7-bit), every other character as "\uN?" (N the
// signed 16-bit UTF-16 unit; two for a character beyond U+FFFF), a malformed
// byte as "?".
std::string RtfText(std::string_view utf8);
// The same, appended to out.
void AppendRtfText(std::string& out, std::string_view utf8);

// Start of the RTF export module: registers the filter under
// "File RTF - Word compatibile (*.rtf)" with the mask "*.rtf", once.
void InstallRtfExportModule();

// The component that the main window carries for the RTF export; it has no
// behaviour of its own.
class TznRichExportObject : public TComponent {
public:
    using TComponent::TComponent;
};

} // namespace zn
