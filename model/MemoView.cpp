/*
 * Turns a text object's template lines into displayed lines and draws or measures them. Bracketed
 * expressions are split off and cached per Memo line, then replaced by values from the current
 * report, and a highlight condition can change font and fill for the length of one draw. Draw runs
 * these steps in order and leaves wrapping and text output to WrapMemo and ShowMemo, with
 * DisplayLines, FirstLine and MemoTextSize carrying results between them. In report output, a
 * dmAfterMeasure or dmContinue draw needs an earlier laying-out draw to have filled DisplayLines.
 * Loading and saving must keep the same field order.
 */
#include "model/MemoView.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "expr/Expr.h"
#include "model/EngineState.h"
#include "model/MemoBlock.h"
#include "model/Report.h"
#include "model/TextLayout.h"
#include "platform/Canvas.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/Rounding.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/Variant.h"

namespace zn {

namespace {

// Style bits of the report file: 1 italic, 2 bold, 4 underline; strike-out
// is not stored.
uint16_t StyleToBits(TFontStyles style)
{
    // The bits add up, so bold with underline gives 2 + 4 = 6.
    uint16_t bits = 0;
    if (style & fsItalic)
        bits |= 1;
    if (style & fsBold)
        bits |= 2;
    if (style & fsUnderline)
        bits |= 4;
    return bits;
}

TFontStyles BitsToStyle(uint16_t bits)
{
    // Bits other than these three are ignored, so an unexpected value in a file still loads.
    TFontStyles style = 0;
    if (bits & 1)
        style |= fsItalic;
    if (bits & 2)
        style |= fsBold;
    if (bits & 4)
        style |= fsUnderline;
    return style;
}

const char* const HighlightError = "Espressione per il calcolo dell'evidenziatura errata";

} // namespace

// Counts nesting depth and stops where it returns to 0, so inner brackets stay part of the
// expression. For "[a[1]]b" from position 1, the depth reaches 0 at position 6 and inner becomes
// the 4 characters "a[1]".
void ExtractBracketExpression(const std::string& s, int& start, int& stop, std::string& inner)
{
    inner.clear();
    stop = start;
    const int length = static_cast<int>(s.size());
    if (s.empty() || start < 1 || start > length || s[static_cast<size_t>(start - 1)] != '[')
        return;
    int depth = 0;
    int i = start;
    for (; i <= length; ++i) {
        const char c = s[static_cast<size_t>(i - 1)];
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        if (depth == 0)
            break;
    }
    // An unclosed bracket lets i run to length + 1, and stop is then pulled back to the last
    // character.
    stop = i > length ? length : i;
    // start is 1-based, so as a 0-based index it already points just past the "[". The test leaves
    // inner empty for "[]".
    if (stop - start - 1 > 0)
        inner = s.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start - 1));
}

// --- TznCustomMemoView ------------------------------------------------------

TznCustomMemoView::TznCustomMemoView(TznReport* report, std::string_view className) : TznView(report, className) {}

int32_t TznCustomMemoView::GetLineHeight() { return LineHeight; }

// --- TznMemoView ------------------------------------------------------------

TznMemoView::TznMemoView(TznReport* report) : TznCustomMemoView(report, "TznMemoView")
{
    ObjectType = okMemo;
    Font.SetColor(clBlack);
    Font.SetName("Arial");
    Font.SetSize(10);
    Font.SetStyle(0);
    Highlight = THighlight{};
    // Windows-style font heights are negative when they measure the characters alone, so
    // subtracting adds: a height of -13 gives a line height of 15.
    LineHeight = 2 - Font.Height();
}

TznMemoView::~TznMemoView() = default;

void TznMemoView::Assign(const TznView& source)
{
    TznView::Assign(source);
    // A source of another kind passes on only what the base class copies.
    const auto* memo = dynamic_cast<const TznMemoView*>(&source);
    if (!memo)
        return;
    Font.SetName(memo->Font.Name());
    Font.SetSize(memo->Font.Size());
    Font.SetStyle(memo->Font.Style());
    Font.SetColor(memo->Font.Color());
    Alignment = memo->Alignment;
    Highlight = memo->Highlight;
    HighlightCondition = memo->HighlightCondition;
    HighlightActive = memo->HighlightActive;
}

// For "a[b]c" the literals are "a" and "c" and the expression is "b". An empty line gives one
// empty literal, so Expand can read Literals[0] without a test.
TBracketLine SplitBracketLine(const std::string& line)
{
    TBracketLine split;
    split.Source = line;
    const int length = static_cast<int>(line.size());
    int i = 1;
    size_t literalStart = 0;
    for (;;) {
        while (i < length && line[static_cast<size_t>(i - 1)] != '[')
            ++i;
        int start = i;
        int stop = i;
        std::string expression;
        ExtractBracketExpression(line, start, stop, expression);
        // An unmoved stop means that no bracket pair starts here, which ends the scan. A lone "["
        // as the last character also ends up here and stays literal text.
        if (stop == i)
            break;
        split.Literals.push_back(line.substr(literalStart, static_cast<size_t>(start - 1) - literalStart));
        split.Expressions.emplace_back(std::move(expression));
        // The text after the bracket is scanned on; an inserted value never is.
        literalStart = static_cast<size_t>(stop);
        i = stop + 1;
    }
    split.Literals.push_back(line.substr(literalStart));
    return split;
}

std::string TznMemoView::Expand(const TBracketLine& line)
{
    std::string expanded = line.Literals[0];
    for (size_t k = 0; k < line.Expressions.size(); ++k) {
        std::string value;
        // Without a current report the value stays empty, so the bracket vanishes from the output.
        if (CurrentReport)
            CurrentReport->GetFormattedValue(line.Expressions[k], value);
        if (expanded.empty())
            expanded = std::move(value);
        else
            expanded += value;
        expanded += line.Literals[k + 1];
    }
    return expanded;
}

// Splits anew on each call, since the cache serves only Memo lines by their index.
void TznMemoView::ExpandLine(std::string& line) { line = Expand(SplitBracketLine(line)); }

const TBracketLine& TznMemoView::BracketLine(int index)
{
    const std::string& text = Memo.Strings(index);
    // The vector holds pointers, so growing it moves no split that a running expansion still
    // refers to.
    if (bracketLines_.size() < static_cast<size_t>(Memo.Count()))
        bracketLines_.resize(static_cast<size_t>(Memo.Count()));
    std::unique_ptr<TBracketLine>& split = bracketLines_[static_cast<size_t>(index)];
    if (!split || split->Source != text) {
        auto fresh = std::make_unique<TBracketLine>(SplitBracketLine(text));
        // Outside an expansion nobody holds the old split, and it is freed by the assignment
        // below.
        if (split && expanding_ > 0)
            replacedLines_.push_back(std::move(split));
        split = std::move(fresh);
    }
    return *split;
}

void TznMemoView::ExpandMemo()
{
    // Counts nested expansions. The destructor also runs when an expression raises, so the count
    // stays right and the replaced splits are freed once the outermost expansion ends.
    struct Expanding {
        explicit Expanding(TznMemoView& view) : view_(view) { ++view_.expanding_; }
        ~Expanding()
        {
            if (--view_.expanding_ == 0)
                view_.replacedLines_.clear();
        }
        TznMemoView& view_;
    } expanding(*this);

    DisplayLines.Clear();
    // Count is read again on each pass because evaluating an expression may change Memo.
    for (int i = 0; i < Memo.Count(); ++i) {
        if (DocumentMode)
            DisplayLines.Add(Expand(BracketLine(i)));
        else
            DisplayLines.Add(Memo.Strings(i));
    }
}

// Memo keeps the template text; only the displayed lines are replaced.
void TznMemoView::LoadFromBlob(TField& field) { DisplayLines.SetText(field.AsString()); }

void TznMemoView::Draw(TCanvas& canvas)
{
    // Cleared before the early return, so that a hidden object reports no extent left over from
    // another text.
    MemoTextSize = 0;
    if (DocumentMode && !Visible)
        return;
    BeginDraw(canvas);
    const uint16_t savedFlags = Flags;
    const bool measuring = DrawMode == dmMeasure;
    const bool laysOut = DrawMode == dmNormal || DrawMode == dmMeasure;

    // Only a continuing draw in report output keeps FirstLine, which is where the previous draw
    // stopped.
    if (!(DocumentMode && DrawMode == dmContinue))
        FirstLine = 0;
    // The highlight test may clear HighlightActive during a draw, so the setting is noted first.
    // Draws after measuring do not note it again and restore from this same value.
    if (laysOut)
        SavedHighlightActive = HighlightActive != 0 ? 1 : 0;

    // Expansion: a draw after measuring or continuing shows the lines the
    // measuring draw laid out.
    if (DocumentMode && (DrawMode == dmAfterMeasure || DrawMode == dmContinue)) {
    } else if (DocumentMode && laysOut && CurrentReport && CurrentReport->UsesBlobValues) {
        DisplayLines.Assign(Memo);
        const std::string first = DisplayLines.Count() > 0 ? DisplayLines.Strings(0) : std::string();
        CurrentReport->FetchBlobField(DisplayLines, *this);
        // The blob counts as loaded only if the first line changed. Otherwise ExpandMemo clears
        // the list and fills it from Memo.
        const bool blobLoaded = DisplayLines.Count() > 0 && DisplayLines.Strings(0) != first;
        if (!blobLoaded)
            ExpandMemo();
    } else {
        ExpandMemo();
    }

    // Highlight. It is applied for measuring too, so that the measured
    // lines are those drawn with the highlight's font.
    bool highlighted = false;
    TFontStyles savedStyle = Font.Style();
    TColor savedColor = Font.Color();
    TColor savedFill = FillColor;
    // Runs on both the normal and the failing way out, so a highlight never leaks into the next
    // record. Any non-zero HighlightActive comes back as -1.
    auto restore = [&] {
        if (DocumentMode) {
            if (highlighted) {
                Font.SetStyle(savedStyle);
                Font.SetColor(savedColor);
                FillColor = savedFill;
            }
            HighlightActive = SavedHighlightActive ? -1 : 0;
        }
        Flags = savedFlags;
    };

    try {
        if (DocumentMode && HighlightActive != 0) {
            try {
                Variant value;
                EvaluateExpression(HighlightCondition, value);
                if (VarCompare(value, Variant(1)) == 0) {
                    Font.SetStyle(Highlight.FontStyle);
                    Font.SetColor(Highlight.FontColor);
                    FillColor = Highlight.FillColor;
                    highlighted = true;
                } else {
                    // Off for this draw only; restore switches it on again for the next
                    // evaluation.
                    HighlightActive = 0;
                }
            } catch (const EAbort&) {
                throw;
            } catch (const Exception&) {
                SetBuildError(HighlightError);
            }
        }

        CalcGaps();

        if (DisplayLines.Count() > 0) {
            if (laysOut)
                WrapMemo();
            if (!measuring) {
                DrawBackground();
                DrawFrame();
                // The first pass still draws background and frame but leaves out the text.
                if (!FirstPass)
                    ShowMemo();
            }
        } else if (!measuring) {
            const bool bandStretched = Band && MemoBandReaders.Stretched && MemoBandReaders.Stretched(*Band);
            const int32_t bandHeight = Band && MemoBandReaders.Height ? MemoBandReaders.Height(*Band) : 0;
            // An empty stretched text in a stretched band keeps its box in
            // proportion to the band's grown height.
            if (Memo.Count() == 0 && IsStretched() && Height == DesignHeight && bandStretched && bandHeight > 0 &&
                MemoBandReaders.CalculatedHeight) {
                const int32_t calculated = MemoBandReaders.CalculatedHeight(*Band);
                // Scales the box by the band's growth: a box of 20 in a band of design height 40,
                // now 60 high, is drawn 30 high. The condition above ensured Height equals
                // DesignHeight, so resetting it afterwards loses nothing.
                Height = ClampCoordinate(Round(static_cast<double>(calculated) / bandHeight * Height));
                DrawBackground();
                DrawFrame();
                Height = DesignHeight;
            } else {
                DrawBackground();
                DrawFrame();
            }
        }

        // Keeps the lowest bottom over the objects measured: Y 100 with a text extent of 48 gives
        // 150. The sum is taken in 64 bits and clamped, so a large Y cannot overflow.
        if (measuring && IsStretched())
            CalcMaxBottom = std::max(CalcMaxBottom, ClampCoordinate(static_cast<int64_t>(Y) + MemoTextSize + 2));
    } catch (...) {
        restore();
        throw;
    }
    restore();

    // Reached for a hidden object only outside report output, since Draw returned early otherwise.
    if (!Visible)
        DrawHiddenCross();
    if (measuring)
        MeasuredHeight = MemoTextSize;
}

void TznMemoView::LoadFromStream(TStream& stream)
{
    TznView::LoadFromStream(stream);

    TStringList fontName;
    ReadMemoBlock(stream, fontName);
    // A block without a line fails here with the list's index error.
    Font.SetName(fontName.Strings(0));

    // Starts from the current size and sets the font only after a successful read, so a stream
    // that ends early keeps the earlier value. Style and colour work the same way.
    int32_t size = Font.Size();
    if (stream.ReadI32(size))
        Font.SetSize(size);
    uint16_t style = 0;
    if (stream.ReadU16(style))
        Font.SetStyle(BitsToStyle(style));
    int32_t color = Font.Color();
    if (stream.ReadI32(color))
        Font.SetColor(color);
    stream.ReadI32(Alignment);

    uint16_t highlightStyle = 0;
    if (stream.ReadU16(highlightStyle))
        Highlight.FontStyle = BitsToStyle(highlightStyle);
    stream.ReadI32(Highlight.FontColor);
    stream.ReadI32(Highlight.FillColor);
    stream.ReadI16(HighlightActive);
    HighlightCondition = ReadOneLineBlock(stream);

    // Files of version 21 get word wrap switched on whatever flags were loaded.
    if (FileVersion == 21)
        Flags |= mfWordWrap;
}

// The order and widths written here are what LoadFromStream reads back, so a change to one needs
// the same change in the other.
void TznMemoView::SaveToStream(TStream& stream)
{
    TznView::SaveToStream(stream);
    WriteOneLineBlock(stream, Font.Name());
    stream.WriteI32(Font.Size());
    stream.WriteU16(StyleToBits(Font.Style()));
    stream.WriteI32(Font.Color());
    stream.WriteI32(Alignment);
    stream.WriteU16(StyleToBits(Highlight.FontStyle));
    stream.WriteI32(Highlight.FontColor);
    stream.WriteI32(Highlight.FillColor);
    stream.WriteI16(HighlightActive);
    WriteOneLineBlock(stream, HighlightCondition);
}

} // namespace zn
