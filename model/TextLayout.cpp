/*
 * Breaks the text of a memo object into lines and draws them, either horizontally or turned to run
 * upwards. WrapMemo replaces DisplayLines with the laid out lines and records their extent in
 * MemoTextSize; ShowMemo places and draws what DisplayLines then holds. Both begin with AssignFont
 * and take the line step from TextLineHeight, so the measured extent and the drawn one agree.
 */
#include "model/TextLayout.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Report.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/Rounding.h"
#include "platform/StringList.h"
#include "platform/UnicodeText.h"

namespace zn {

// Escapement and Orientation count in tenths of a degree: 900 is a quarter turn anticlockwise, so
// the text runs from bottom to top.
TLogFont CreateRotatedFont(const TFont& font)
{
    TLogFont lf = font.LogFont();
    lf.Escapement = 900;
    lf.Orientation = 900;
    return lf;
}

// A negative height is the character height in pixels, and two pixels are added to it: -13 gives
// 15. Negating in 64 bits also covers INT32_MIN, whose opposite does not fit in 32 bits.
int32_t TextLineHeight(TCanvas& canvas)
{
    // A font height of 1 or more (a cell height, or a negative point size)
    // would give lines that never advance.
    const int64_t lh = 2 - static_cast<int64_t>(canvas.Font().Height());
    return lh < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(lh, INT32_MAX));
}

// Greedy wrapping over prefix sums; a break character stays at the end of the line it closes. With
// characters 10 wide, maxWidth 50 and the space as a break character, "ab cdefg" reaches 50 at
// "d", is cut after the space into "ab ", and goes on with "cdefg".
void WrapTextLine(std::string_view s, int32_t maxWidth, const FontMetrics& metrics, TStringList& lines)
{
    const std::u32string chars = unicode::Utf8ToCodePoints(s);
    const size_t n = chars.size();
    // prefix[k]: width of the first k characters.
    std::vector<int64_t> prefix(n + 1, 0);
    for (size_t k = 0; k < n; ++k)
        prefix[k + 1] = prefix[k] + metrics.charWidth(chars[k]);

    // Text exactly maxWidth wide stays whole here, although the loop below cuts a line as soon as
    // it reaches that width. Empty text still yields one empty line.
    if (n <= 1 || prefix[n] <= maxWidth) {
        lines.Add(std::string(s));
        return;
    }

    auto add = [&](size_t from, size_t to) { // characters from..to, inclusive
        std::string piece;
        piece.reserve((to - from + 1) * 2);
        for (size_t k = from; k <= to; ++k)
            unicode::AppendUtf8(piece, chars[k]);
        lines.Add(piece);
    };

    // 0-based positions; breakPos == lineStart means no break character
    // since the line began (one at the line's first position counts as none).
    size_t lineStart = 0;
    size_t breakPos = 0;
    for (size_t i = 0; i < n; ++i) {
        if (prefix[i + 1] - prefix[lineStart] >= maxWidth) {
            if (breakPos == lineStart) {
                // No place to break: cut after the character that reached the
                // width and go on with the rest on the next line.
                add(lineStart, i);
                lineStart = i + 1;
            } else {
                add(lineStart, breakPos);
                lineStart = breakPos + 1;
            }
            breakPos = lineStart;
        }
        // After a cut behind character i, that character belongs to the finished line. Recording
        // it as a break would put breakPos before lineStart, and the next cut would add an empty
        // line.
        if (i >= lineStart && IsBreakCharacter(chars[i]))
            breakPos = i;
    }
    if (lineStart < n)
        add(lineStart, n - 1);
}

// Works in place: the text after the first CR LF becomes the next entry, which the following pass
// examines in turn, so "a\r\nb\r\nc" ends as three lines. A lone CR or LF does not split.
void SplitLineBreaks(TStringList& lines)
{
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines.Strings(i);
        const size_t pos = line.find("\r\n");
        if (pos == std::string::npos)
            continue;
        // Copied before SetString, because line refers to the entry that SetString replaces.
        std::string after = line.substr(pos + 2);
        lines.SetString(i, line.substr(0, pos));
        lines.Insert(i + 1, after);
    }
}

namespace {

bool bandStretched(const TznBand* band)
{
    return band && MemoBandReaders.Stretched && MemoBandReaders.Stretched(*band);
}

// Lays out every line of `source` into `out` (wrapped when asked).
void layOut(const TStringList& source, bool wordWrap, int32_t maxWidth, const FontMetrics& metrics, TStringList& out)
{
    for (int i = 0; i < source.Count(); ++i) {
        if (wordWrap)
            WrapTextLine(source.Strings(i), maxWidth, metrics, out);
        else
            out.Add(source.Strings(i));
    }
}

// A justified line is spread word by word: the words of s with their
// offsets (pixels from the line's start, before rounding) along a line of
// `length` pixels. Empty words (from consecutive spaces) take one gap each
// and draw nothing.
struct JustifiedWord {
    std::string text;
    double offset;
};

// s must hold a space that is not its first character.
std::vector<JustifiedWord> justifyWords(const std::string& s, int64_t length, const FontMetrics& metrics)
{
    // Trailing blanks are trimmed from the copy so that they neither count as gaps nor take up
    // width; the last word then ends at the line's end.
    std::string t = s;
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.pop_back();
    const auto spaces = static_cast<int32_t>(std::count(t.begin(), t.end(), ' '));
    const int64_t extra = length - metrics.textWidth(t);
    // Each gap is a natural space plus an equal share of the surplus. For "aa bb cc" at 10 pixels
    // a character and length 100, the surplus is 20 over two gaps, so a gap is 20 and the words
    // start at 0, 40 and 80. A negative surplus narrows the gaps.
    const double spaceWidth =
        spaces > 0 ? (static_cast<double>(metrics.charWidth(U' ')) * spaces + static_cast<double>(extra)) / spaces
                   : 0.0;

    std::vector<JustifiedWord> words;
    double offset = 0;
    std::string word = s.substr(0, s.find(' '));
    for (;;) {
        if (!word.empty())
            words.push_back({word, offset});
        offset += metrics.textWidth(word) + spaceWidth;
        t.erase(0, std::min(t.size(), word.size() + 1));
        if (t.empty())
            break;
        const size_t next = t.find(' ');
        word = next == std::string::npos ? t : t.substr(0, next);
    }
    return words;
}

// Lines without a space or starting with one are not spread; the drawing methods then place them
// as left-aligned text.
bool justifiable(const std::string& s)
{
    const size_t firstSpace = s.find(' ');
    return firstSpace != std::string::npos && firstSpace > 0;
}

} // namespace

void TznMemoView::AssignFont()
{
    TCanvas& canvas = *Canvas;
    if (canvas.Brush().Style() != TBrushStyle::bsClear)
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(Font);
    // The height is scaled on the canvas copy, which was just assigned from Font, so repeated
    // calls do not compound the factor. At 120 against a screen value of 96, a height of -16
    // becomes -20.
    if (Report && Report->Scaled && Report->PixelsPerInch != ScreenPixelsPerInch) {
        const double scale = static_cast<double>(Report->PixelsPerInch) / ScreenPixelsPerInch;
        canvas.Font().SetHeight(ClampCoordinate(Round(canvas.Font().Height() * scale)));
    }
}

void TznMemoView::WrapMemo()
{
    // The font comes first, since every width and line height below is measured with it.
    AssignFont();
    TCanvas& canvas = *Canvas;

    if (HasLineBreaks)
        SplitLineBreaks(DisplayLines);

    // Runs before wrapping, which takes its limit from the new Width. A widest line of 100 with
    // GapX 5 gives Width 110.
    if ((Flags & mfAutoWidth) && DocumentMode) {
        const auto& metrics = canvas.CurrentFontMetrics();
        int64_t widest = 0;
        for (int i = 0; i < DisplayLines.Count(); ++i)
            widest = std::max<int64_t>(widest, metrics->textWidth(DisplayLines.Strings(i)));
        Width = ClampCoordinate(2 * static_cast<int64_t>(GapX) + widest);
        CalcGaps();
    }

    TStringList local;
    // A separate output list is needed because layOut reads DisplayLines while it fills the
    // result.
    TStringList& out = ScratchList ? *ScratchList : local;
    out.Clear();
    const bool wordWrap = (Flags & mfWordWrap) != 0;

    // Turned lines run along Height and stack across Width, so the gaps change roles: GapY limits
    // the line length and GapX pads the stack. Three lines of 15 with GapX 5 give a MemoTextSize
    // of 55.
    if (Alignment & maRotated) {
        canvas.SelectFont(CreateRotatedFont(canvas.Font()));
        const int32_t lh = TextLineHeight(canvas);
        const int32_t maxWidth = ClampCoordinate(static_cast<int64_t>(Height) - 2 * static_cast<int64_t>(GapY));
        layOut(DisplayLines, wordWrap, maxWidth, *canvas.CurrentFontMetrics(), out);
        canvas.RestoreFont();
        MemoTextSize = ClampCoordinate(static_cast<int64_t>(out.Count()) * lh + 2 * static_cast<int64_t>(GapX));
        if (DocumentMode && (Flags & mfStretched))
            Width = MemoTextSize;
    } else {
        const int32_t lh = TextLineHeight(canvas);
        const int32_t maxWidth = ClampCoordinate(static_cast<int64_t>(Width) - 2 * static_cast<int64_t>(GapX));
        layOut(DisplayLines, wordWrap, maxWidth, *canvas.CurrentFontMetrics(), out);
        MemoTextSize = ClampCoordinate(static_cast<int64_t>(out.Count()) * lh + 2 * static_cast<int64_t>(GapY));
        // Height follows the text only when the band is stretched as well; the rotated branch sets
        // Width without asking the band.
        if (DocumentMode && (Flags & mfStretched) && bandStretched(Band) && Height != MemoTextSize)
            Height = MemoTextSize;
        LineHeight = lh;
    }
    DisplayLines.Swap(out); // the scratch list keeps nothing anyone reads
}

// Geometry below is summed in 64 bits: coordinates of a damaged file may be
// near the limits.

void TznMemoView::drawLine(const std::string& s, int64_t y, int32_t lineHeight, const TRect& clip)
{
    TCanvas& canvas = *Canvas;
    const int64_t left = X;
    const int64_t boxWidth = Width;
    const int64_t gap = GapX;
    // Compared for equality, which works because ShowMemo has already removed the vertical
    // alignment bits.
    if (Alignment == maJustify && justifiable(s)) {
        const int64_t x = left + gap;
        const int64_t length = std::llabs(static_cast<int64_t>(clip.Left) - clip.Right + 1 + gap);
        for (const JustifiedWord& w : justifyWords(s, length, *canvas.CurrentFontMetrics()))
            canvas.ExtTextOut(ClampCoordinate(Round(static_cast<double>(x) + w.offset)), ClampCoordinate(y),
                              ETO_CLIPPED, &clip, w.text);
        return;
    }
    // Measured once: the laid out text is what is drawn.
    const int64_t width = canvas.PrepareText(s);
    // For a box at 10, 100 wide, with gap 5 and text 40 wide, x is 15 for left, 64 for right and
    // 40 for centred.
    int64_t x = left + gap;
    if (Alignment == maRight)
        x = left + boxWidth - 1 - gap - width;
    else if (Alignment == maCenter)
        x = left + gap + (boxWidth - 2 * gap - width) / 2;
    if (!(Flags & mfWordWrap) && x >= clip.Left && x + width <= clip.Right && y >= clip.Top &&
        y + lineHeight <= clip.Bottom)
        canvas.TextOutPrepared(ClampCoordinate(x), ClampCoordinate(y));
    else
        canvas.ExtTextOutPrepared(ClampCoordinate(x), ClampCoordinate(y), ETO_CLIPPED, &clip);
}

void TznMemoView::drawRotatedLine(const std::string& s, int64_t x, int32_t lineHeight, const TRect& clip)
{
    TCanvas& canvas = *Canvas;
    const int64_t top = Y;
    const int64_t boxHeight = Height;
    const int64_t gap = GapY;
    // The text runs upwards from y.
    if (Alignment == (maRotated | maJustify) && justifiable(s)) {
        const int64_t y = top + boxHeight - gap;
        const int64_t length = std::llabs(static_cast<int64_t>(clip.Top) - clip.Bottom + 1 + gap);
        for (const JustifiedWord& w : justifyWords(s, length, *canvas.CurrentFontMetrics()))
            canvas.ExtTextOut(ClampCoordinate(x), ClampCoordinate(Round(static_cast<double>(y) - w.offset)),
                              ETO_CLIPPED, &clip, w.text);
        return;
    }
    const int64_t width = canvas.PrepareText(s);
    // y is where the text starts, at its lower end. For a box at 0, 100 high, with gap 5 and text
    // 40 long, left starts at 95, right at 45 and reaches up to 5, and centred starts at 69.
    int64_t y = top + boxHeight - gap;
    if (Alignment == (maRotated | maRight))
        y = top + gap + width;
    else if (Alignment == (maRotated | maCenter))
        y = top + boxHeight - 1 - gap - (boxHeight - 2 * gap - width) / 2;
    if (!(Flags & mfWordWrap) && y <= clip.Bottom && y - width >= clip.Top && x >= clip.Left &&
        x + lineHeight <= clip.Right)
        canvas.TextOutPrepared(ClampCoordinate(x), ClampCoordinate(y));
    else
        canvas.ExtTextOutPrepared(ClampCoordinate(x), ClampCoordinate(y), ETO_CLIPPED, &clip);
}

void TznMemoView::ShowMemo()
{
    // The extent of this draw's layout, or of the last measuring draw when
    // this one draws lines laid out before.
    const bool laidOutNow = DrawMode == dmNormal || DrawMode == dmMeasure;
    const int64_t extent = laidOutNow ? MemoTextSize : MeasuredHeight;

    AssignFont();
    TCanvas& canvas = *Canvas;
    const TRect clip{ClampCoordinate(static_cast<int64_t>(InnerRect.Left) + 1), InnerRect.Top,
                     ClampCoordinate(static_cast<int64_t>(InnerRect.Right) - 2),
                     ClampCoordinate(static_cast<int64_t>(InnerRect.Bottom) - 1)};
    const bool rotated = (Alignment & maRotated) != 0;

    // X, Y and Alignment are changed only for this draw, as the line methods read them, and are
    // put back at the end.
    const int32_t savedX = X;
    const int32_t savedY = Y;
    const int32_t savedAlignment = Alignment;
    const int32_t vertical = Alignment & (maVCenter | maBottom);
    if (vertical) {
        Alignment &= ~(maVCenter | maBottom);
        // Vertical alignment moves the block across its lines, which is along X for turned text.
        // With size 100 and extent 40, centring shifts by 30 and bottom alignment by 60.
        int32_t& pos = rotated ? X : Y;
        const int64_t size = rotated ? Width : Height;
        if (vertical == maVCenter)
            pos = ClampCoordinate(pos + (size - extent) / 2);
        else if (vertical == maBottom)
            pos = ClampCoordinate(pos + size - extent);
    }

    if (rotated) {
        canvas.SelectFont(CreateRotatedFont(canvas.Font()));
        const int32_t lh = TextLineHeight(canvas);
        int64_t pos = static_cast<int64_t>(X) + GapX;
        for (int i = 0; i < DisplayLines.Count(); ++i) {
            drawRotatedLine(DisplayLines.Strings(i), pos, lh, clip);
            pos += lh;
        }
        canvas.RestoreFont();
    } else {
        const int32_t lh = TextLineHeight(canvas);
        int64_t pos = static_cast<int64_t>(Y) + GapY;
        for (int i = std::max(FirstLine, 0); i < DisplayLines.Count(); ++i) {
            // Only lines that fit completely are drawn; FirstLine keeps the first one left over,
            // where a later draw can go on. With lines of 15 from 5 and a clip bottom of 50, three
            // fit and FirstLine becomes 3. When everything fits, FirstLine is unchanged.
            if (pos + lh > clip.Bottom) {
                FirstLine = i;
                break;
            }
            drawLine(DisplayLines.Strings(i), pos, lh, clip);
            pos += lh;
        }
    }

    X = savedX;
    Y = savedY;
    Alignment = savedAlignment;
}

} // namespace zn
