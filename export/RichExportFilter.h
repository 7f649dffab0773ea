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
#include <string>
#include <string_view>

#include "export/ExportFilter.h"
#include "platform/Component.h"

namespace zn {

class TMemoryStream;
class TStringList;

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
    std::unique_ptr<TMemoryStream> Body;   // the document after the header
    std::unique_ptr<TStringList> Fonts;    // face names by first use, "Arial" first; case ignored
    std::unique_ptr<TStringList> Colors;   // "\redR\greenG\blueB;" by first use
    std::unique_ptr<TStringList> TabStops; // of the pending line, sorted, each behind its x key
    std::unique_ptr<TStringList> Cells;    // text groups of the pending line, in order (AddCell), each behind its x key

private:
    void WriteHeader(int32_t width, int32_t height); // of the first page, page pixels; 0 for none
    std::string_view TakePageBreak(); // "\pagebb" for the first paragraph after a page break, once
    void AddFontAndColor(const TFont& font);
    void AddSpacing(int64_t pixels);
    void AddCell(const std::string& cell);
    std::string ColorEntry(const TFont& font) const;
    std::string FormatCodes(const TFont& font) const;
    void FlushLine();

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
