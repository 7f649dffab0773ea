#pragma once
// The text object: lines of text in a rectangle of a template page, with
// bracketed expressions replaced by their formatted values while a report is
// built, a font, alignment, rotation, word wrap, automatic width and height,
// and a highlight (other font style, font colour and fill colour while a
// condition gives 1).
//
// The page-building engine draws a text object in four modes, so that a
// band can measure its texts first, draw them next, and continue a text
// that did not fit on the next page (see TDrawMode).
//
// Units: page pixels at 96 per inch.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/NameLookup.h"
#include "model/View.h"
#include "platform/Font.h"
#include "platform/GraphicsTypes.h"

namespace zn {

class TField;
class TStream;
class TznBand;

// What the next Draw of a text object does.
enum TDrawMode : uint8_t {
    dmNormal = 0,       // expand, lay out, draw from the first line
    dmMeasure = 1,      // expand and lay out only; records MeasuredHeight
    dmAfterMeasure = 2, // draw the lines of the last measuring draw
    dmContinue = 3,     // draw from FirstLine, the first line that did not fit before
};

// Flags of a text object.
enum : uint16_t {
    mfStretched = 1, // the height follows the text in a stretched band
    mfWordWrap = 2,  // lines wrap at the object's width
    mfAutoWidth = 4, // the width follows the widest line
};

// Alignment of a text object: bits 0-1 the horizontal alignment, then the
// rotation and the vertical alignment (neither vertical bit: at the top).
enum : int32_t {
    maLeft = 0,
    maRight = 1,
    maCenter = 2,
    maJustify = 3,
    maRotated = 4,  // turned by 90 degrees, reads upwards
    maVCenter = 8,  // vertically centred
    maBottom = 16,  // vertically at the bottom
};

// The look of a text object while its highlight condition holds.
struct THighlight {
    TFontStyles FontStyle = fsBold;
    TColor FontColor = 0;
    TColor FillColor = 0xFFFFFF;
};

// What a text object reads of its run-time band while it lays itself out
// and draws. The run-time bands install the readers; until then, and for an
// object without band, the band counts as not stretched.
struct TMemoBandReaders {
    bool (*Stretched)(const TznBand& band) = nullptr;
    int32_t (*Height)(const TznBand& band) = nullptr;           // design height
    int32_t (*CalculatedHeight)(const TznBand& band) = nullptr; // height of the current drawing
};

inline TMemoBandReaders MemoBandReaders;

// Bracket search in S from the 1-based position Start. A scan that begins on
// a "[" takes the outermost pair: Stop becomes the position of its "]" (or
// the last character of S when it is never closed) and Inner the text
// strictly between. Any other start, an empty S or a start past its end
// leaves Stop = Start and Inner empty.
void ExtractBracketExpression(const std::string& s, int& start, int& stop, std::string& inner);

// A text line split as bracket expansion goes through it: the text between
// the outermost brackets (Expressions) and the literal runs around them
// (Literals, always one more than Expressions).
struct TBracketLine {
    std::string Source;
    std::vector<std::string> Literals;
    std::vector<TExpressionName> Expressions;
};

TBracketLine SplitBracketLine(const std::string& line);

class TznCustomMemoView : public TznView {
public:
    // Appended after the virtual operations of TznView.
    virtual int32_t GetLineHeight();  // LineHeight
    virtual void ExpandMemo() = 0;    // fills DisplayLines from Memo

    bool IsStretched() const { return (Flags & mfStretched) != 0; }

    uint8_t DrawMode = dmNormal;
    int32_t FirstLine = 0;      // first displayed line to draw; after a draw, the first that did not fit
    int32_t LineHeight = 0;     // pixels, found by the last horizontal layout
    uint8_t CrossTotal = 0;     // kept by the aggregate functions of table bands
    uint8_t HasLineBreaks = 0;  // an inserted value held CR LF

protected:
    TznCustomMemoView(TznReport* report, std::string_view className);
};

class TznMemoView : public TznCustomMemoView {
public:
    explicit TznMemoView(TznReport* report);
    ~TznMemoView() override;

    void Assign(const TznView& source) override;
    void Draw(TCanvas& canvas) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // DisplayLines take the field's text, one line per text line.
    void LoadFromBlob(TField& field) override;

    // DisplayLines = the lines of Memo, each expanded in report output.
    void ExpandMemo() override;
    // Replaces each outermost bracket of Line by the formatted value of its
    // expression; inserted text is never scanned again.
    void ExpandLine(std::string& line);

    // Layout and output (TextLayout.cpp), on Canvas as BeginDraw set it.
    // Puts the object's font on Canvas, scaled to the report's resolution.
    void AssignFont();
    // Splits inserted line breaks, applies the automatic width, wraps the
    // lines into DisplayLines and finds the text extent (MemoTextSize).
    void WrapMemo();
    // Draws DisplayLines from FirstLine; stops at the first line that does
    // not fit and leaves its index in FirstLine.
    void ShowMemo();

    int32_t MeasuredHeight = 0;      // text extent of the last dmMeasure draw (width for rotated text)
    uint8_t SavedHighlightActive = 0;
    int32_t Alignment = maLeft;      // maLeft ... maJustify, plus maRotated, maVCenter, maBottom
    THighlight Highlight;
    std::string HighlightCondition;  // value 1 switches the highlight on
    int16_t HighlightActive = 0;     // 0 off, any other value on; written as -1
    TFont Font;

private:
    // The split of Memo line `index`, split again when the line changed.
    const TBracketLine& BracketLine(int index);
    // The line with each expression replaced by its formatted value.
    static std::string Expand(const TBracketLine& line);

    void drawLine(const std::string& s, int64_t y, int32_t lineHeight, const TRect& clip);

    // The last split of each Memo line, so that the brackets of a text are
    // not looked for again for every record. A split replaced while an
    // expansion runs (a handler changed the text) is kept until the
    // outermost expansion ends, since the expansion may still be reading it.
    std::vector<std::unique_ptr<TBracketLine>> bracketLines_;
    std::vector<std::unique_ptr<TBracketLine>> replacedLines_;
    int expanding_ = 0;
    void drawRotatedLine(const std::string& s, int64_t x, int32_t lineHeight, const TRect& clip);
};

} // namespace zn
