// Laying out and drawing the lines of a text object, with the 10-pixel
// test font unless a case says otherwise. Expected positions are worked out
// from the object's gaps: frame width 1 gives GapX 2 and GapY 1, and with no
// frame side the clipping rectangle is (X + 1, Y, X + Width - 1, Y + Height).
#include "model/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "MemoTestSupport.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "platform/Canvas.h"
#include "platform/EmfRecorder.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "platform/StringList.h"

namespace zn {
namespace {

using namespace memotest;

std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

std::shared_ptr<const FontMetrics> Fixed()
{
    TLogFont lf;
    lf.FaceName = FixedFont;
    lf.Height = -13;
    return FontMetricsRegistry::get(lf);
}

// --- wrapping one line -------------------------------------------------------

struct WrapCase {
    const char* name;
    std::string text;
    int32_t maxWidth;
    std::vector<std::string> lines;
};

class WrapLine : public ::testing::TestWithParam<WrapCase> {
protected:
    void SetUp() override { FontMetricsRegistry::installTestFont(FixedFont); }
    void TearDown() override { FontMetricsRegistry::removeTestFont(FixedFont); }
};

TEST_P(WrapLine, BreaksAfterTheLastBreakCharacterThatKeepsThePieceNarrower)
{
    const WrapCase& c = GetParam();
    TStringList out;
    WrapTextLine(c.text, c.maxWidth, *Fixed(), out);
    EXPECT_EQ(Lines(out), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLine,
    ::testing::Values(
        // At "c" of "bbbb" the piece "aaaa bbbb " reaches 100: the break is
        // the space after "aaaa", which ends the upper line.
        WrapCase{"Words", "aaaa bbbb cccc", 100, {"aaaa ", "bbbb cccc"}},
        // A whole line exactly as wide as the room is not wrapped.
        WrapCase{"ExactlyTheWidth", "aaaa bbbbb", 100, {"aaaa bbbbb"}},
        // No break character: cut after the tenth character (100 pixels), the
        // rest goes on below.
        WrapCase{"LongWord", "abcdefghijklmno", 100, {"abcdefghij", "klmno"}},
        WrapCase{"LongWordThenWords", "abcdefghijkl mn op", 100, {"abcdefghij", "kl mn op"}},
        // A piece that reaches the width exactly at its space is cut there,
        // and the words after it stay.
        WrapCase{"PieceExactlyTheWidth", "aaaaaaaaa bbb", 100, {"aaaaaaaaa ", "bbb"}},
        WrapCase{"CommaHyphenFullStop", "aaaa,bbbb-cccc.dddd", 100, {"aaaa,", "bbbb-", "cccc.dddd"}},
        // A break character at the start of a line is no place to break.
        WrapCase{"LeadingSpace", " aaaaaaaaaaa", 100, {" aaaaaaaaa", "aa"}},
        WrapCase{"NonAsciiCharactersCountOnce", "\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8 bbbb cccc", 100,
                 {"\xC3\xA8\xC3\xA8\xC3\xA8\xC3\xA8 ", "bbbb cccc"}},
        // One character is never wrapped; with no room every character
        // takes a line of its own.
        WrapCase{"OneCharacter", "a", 0, {"a"}},
        WrapCase{"NoRoom", "abc", 0, {"a", "b", "c"}},
        WrapCase{"Empty", "", 100, {""}}),
    [](const ::testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST(LineBreaks, CrLfCutsALineAndTheRestIsExaminedAgain)
{
    TStringList lines;
    lines.Add("a\r\nb\r\nc");
    lines.Add("x\ny");
    lines.Add("p\rq");
    lines.Add("end\r\n");
    SplitLineBreaks(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"a", "b", "c", "x\ny", "p\rq", "end", ""}));
}

TEST(RotatedFont, TurnsTheFontByNinetyDegrees)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    font.SetStyle(fsBold);
    const TLogFont lf = CreateRotatedFont(font);
    TLogFont expected = font.LogFont();
    expected.Escapement = 900;
    expected.Orientation = 900;
    EXPECT_EQ(lf, expected);
}

TEST(LineHeight, IsTheCharacterHeightPlusTwoAndNeverBelowOne)
{
    TMetafile page;
    TMetafileCanvas canvas(page);
    const std::vector<std::pair<int32_t, int32_t>> cases{{-13, 15}, {-17, 19}, {0, 2}, {1, 1}, {2, 1}, {40, 1}};
    for (const auto& [fontHeight, lineHeight] : cases) {
        canvas.Font().SetHeight(fontHeight);
        EXPECT_EQ(TextLineHeight(canvas), lineHeight) << "font height " << fontHeight;
    }
}

// --- the font on the canvas --------------------------------------------------

class Layout : public MemoFixture {};

TEST_F(Layout, FontIsScaledByTheReportResolutionOverTheScreens)
{
    struct Case {
        bool scaled;
        int32_t ppi;
        int32_t height;
        int32_t expected;
    };
    // 13 x 120 / 96 = 16.25; 13 x 72 / 96 = 9.75; 10 x 120 / 96 = 12.5 and
    // 14 x 120 / 96 = 17.5 go to the even neighbour.
    const std::vector<Case> cases{{true, 120, -13, -16}, {true, 72, -13, -10}, {true, 120, -10, -12},
                                  {true, 120, -14, -18}, {true, 96, -13, -13}, {false, 120, -13, -13}};
    auto memo = NewMemo(0, 0, 100, 20);
    TMetafile page;
    TMetafileCanvas canvas(page);
    memo->BeginDraw(canvas);
    for (const Case& c : cases) {
        report_->Scaled = c.scaled;
        report_->PixelsPerInch = c.ppi;
        memo->Font.SetHeight(c.height);
        memo->AssignFont();
        EXPECT_EQ(canvas.Font().Height(), c.expected) << c.ppi << " " << c.height;
        EXPECT_EQ(canvas.Font().Name(), FixedFont);
        EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
    }
}

// --- layout ------------------------------------------------------------------

TEST_F(Layout, WordWrapUsesTheWidthLessBothGaps)
{
    // 104 - 2 x 2 leaves 100 pixels.
    auto memo = NewMemo(0, 0, 104, 100, {"aaaa bbbb cccc", "abcdefghijklmno"});
    memo->Flags = mfWordWrap;
    const Recording r = Record(*memo);
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"aaaa ", "bbbb cccc", "abcdefghij", "klmno"}));
    EXPECT_EQ(Texts(r), Lines(memo->DisplayLines));
    EXPECT_EQ(memo->LineHeight, 15);
    // Wrapped lines are always drawn clipped.
    ASSERT_EQ(r.texts.size(), 4u);
    EXPECT_EQ(r.texts[0].options, ETO_CLIPPED);
    EXPECT_EQ(r.texts[0].rect, Rect(1, 0, 103, 100));
}

TEST_F(Layout, WithoutWordWrapALongLineIsDrawnWholeAndClipped)
{
    auto memo = NewMemo(10, 20, 104, 40, {"aaaa bbbb cccc"});
    const Recording r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, "aaaa bbbb cccc");
    EXPECT_EQ(r.texts[0].at, (TPoint{12, 21}));
    EXPECT_EQ(r.texts[0].options, ETO_CLIPPED);
    EXPECT_EQ(r.texts[0].rect, Rect(11, 20, 113, 60));
}

TEST_F(Layout, InsertedLineBreaksGiveLinesOnlyWhenFlagged)
{
    auto memo = NewMemo(0, 0, 200, 100, {"one\r\ntwo\nthree"});
    Record(*memo);
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"one\r\ntwo\nthree"}));
    memo->HasLineBreaks = 1;
    Record(*memo);
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"one", "two\nthree"}));
}

TEST_F(Layout, AutomaticWidthFollowsTheWidestLineInReportOutput)
{
    auto memo = NewMemo(0, 0, 30, 100, {"abc", "abcdef", "a"});
    memo->Flags = mfAutoWidth | mfWordWrap;
    Record(*memo);
    EXPECT_EQ(memo->Width, 2 * 2 + 60);
    // Nothing is wrapped: the new width is used for wrapping.
    EXPECT_EQ(memo->DisplayLines.Count(), 3);

    DocumentMode = 0;
    auto design = NewMemo(0, 0, 30, 100, {"abcdef"});
    design->Flags = mfAutoWidth;
    Record(*design);
    EXPECT_EQ(design->Width, 30);
}

TEST_F(Layout, StretchedTextInAStretchedBandTakesItsTextHeight)
{
    FakeBand band{true, 100, 0};
    auto memo = NewMemo(0, 40, 200, 30, {"1", "2", "3", "4", "5"});
    memo->Flags = mfStretched;
    memo->Band = AsBand(band);
    Record(*memo, dmMeasure);
    // 5 lines of 15 pixels and twice GapY.
    EXPECT_EQ(memo->Height, 77);
    EXPECT_EQ(memo->MeasuredHeight, 77);
    EXPECT_EQ(CalcMaxBottom, 40 + 77 + 2);

    // In a band that is not stretched the height stays.
    band.stretched = false;
    auto other = NewMemo(0, 0, 200, 30, {"1", "2", "3", "4", "5"});
    other->Flags = mfStretched;
    other->Band = AsBand(band);
    Record(*other, dmMeasure);
    EXPECT_EQ(other->Height, 30);
    EXPECT_EQ(other->MeasuredHeight, 77);
}

TEST_F(Layout, AFontWithoutACharacterHeightStillAdvancesItsLines)
{
    // A positive font height (a negative point size in a file) would give
    // 2 - 5 = -3; lines are one pixel apart instead.
    auto memo = NewMemo(0, 0, 200, 30, {"a", "b", "c"});
    memo->Font.SetHeight(5);
    Record(*memo, dmMeasure);
    EXPECT_EQ(memo->LineHeight, 1);
    EXPECT_EQ(memo->GetLineHeight(), 1);
    EXPECT_EQ(memo->MeasuredHeight, 3 * 1 + 2);
}

TEST_F(Layout, MeasuringPaintsNothing)
{
    auto memo = NewMemo(0, 0, 200, 30, {"text"});
    memo->FillColor = clYellow;
    memo->FrameSides = frAllSides;
    const Recording r = Record(*memo, dmMeasure);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_TRUE(r.fills.empty());
    EXPECT_EQ(memo->MeasuredHeight, 17);
}

// --- output ------------------------------------------------------------------

TEST_F(Layout, OneLineInArialIsRecordedUnclippedWhenItFits)
{
    struct Case {
        int32_t height;
        bool shown;
    };
    // The line's bottom is 61 + 15 = 76; the clipping bottom is the object's
    // bottom: 60 + Height.
    for (const Case c : {Case{20, true}, Case{15, false}, Case{16, true}}) {
        auto memo = NewMemo(50, 60, 200, c.height, {"Ciao"});
        memo->Font.SetName("Arial");
        memo->Font.SetSize(10);
        const Recording r = Record(*memo);
        if (!c.shown) {
            EXPECT_TRUE(r.texts.empty()) << c.height;
            EXPECT_EQ(memo->FirstLine, 0);
            continue;
        }
        ASSERT_EQ(r.texts.size(), 1u) << c.height;
        const TextItem& t = r.texts[0];
        EXPECT_EQ(t.text, "Ciao");
        EXPECT_EQ(t.at, (TPoint{52, 61}));
        EXPECT_EQ(t.options & ETO_CLIPPED, 0u);
        EXPECT_EQ(t.font.FaceName, "Arial");
        EXPECT_EQ(t.font.Height, -13);
        EXPECT_EQ(t.font.Weight, 400);
        EXPECT_EQ(t.font.Escapement, 0);
        EXPECT_EQ(t.dx.size(), 4u);
    }
}

TEST_F(Layout, LinesThatDoNotFitContinueOnTheNextDraw)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i)
        lines.push_back("L" + std::to_string(i));
    // Line k ends at 1 + 15 (k + 1): six lines end by 91, the seventh at 106.
    auto memo = NewMemo(0, 0, 200, 100, lines);
    const Recording first = Record(*memo, dmNormal);
    EXPECT_EQ(Texts(first), (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4", "L5"}));
    EXPECT_EQ(memo->FirstLine, 6);

    const Recording rest = Record(*memo, dmContinue);
    EXPECT_EQ(Texts(rest), (std::vector<std::string>{"L6", "L7", "L8", "L9"}));
    ASSERT_FALSE(rest.texts.empty());
    EXPECT_EQ(rest.texts[0].at, (TPoint{2, 1}));
}

TEST_F(Layout, HorizontalAlignment)
{
    struct Case {
        int32_t alignment;
        std::string text;
        int32_t x;
    };
    // X 100, Width 101: right = 100 + 101 - 1 - 2 - width; centre = 102 +
    // (97 - width) div 2, truncated toward zero when the text is wider
    // (-13 div 2 = -6). Justify without a space and unknown values: left.
    const std::vector<Case> cases{
        {maLeft, "abc", 102},   {maRight, "abc", 168},         {maCenter, "abc", 135},
        {maCenter, "ab", 140},  {maCenter, "abcdefghijk", 96}, {maJustify, "abc", 102},
        {32, "abc", 102},       {maCenter | maVCenter | maBottom, "abc", 135},
    };
    for (const Case& c : cases) {
        auto memo = NewMemo(100, 0, 101, 20, {c.text});
        memo->Alignment = c.alignment;
        const Recording r = Record(*memo);
        ASSERT_EQ(r.texts.size(), 1u) << c.alignment;
        EXPECT_EQ(r.texts[0].at.X, c.x) << c.alignment << " " << c.text;
        EXPECT_EQ(memo->Alignment, c.alignment);
    }
}

TEST_F(Layout, JustifiedLinesSpreadTheirWordsOverTheLine)
{
    // Width 65: |(X + 1) - (X + 64) + 1 + 2| = 60. "a b c" is 50 wide, so the
    // two gaps take (2 x 10 + 10) / 2 = 15 each and "c" ends at x + 60.
    auto memo = NewMemo(0, 0, 65, 20, {"a b c"});
    memo->Alignment = maJustify;
    Recording r = Record(*memo);
    ASSERT_EQ(Texts(r), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.texts[0].at, (TPoint{2, 1}));
    EXPECT_EQ(r.texts[1].at, (TPoint{27, 1}));
    EXPECT_EQ(r.texts[2].at, (TPoint{52, 1}));
    for (const TextItem& t : r.texts)
        EXPECT_EQ(t.options, ETO_CLIPPED);

    // Width 64: gaps of 14.5; "b" at 26.5 goes to the even 26.
    memo = NewMemo(0, 0, 64, 20, {"a b c  "});
    memo->Alignment = maJustify;
    r = Record(*memo);
    ASSERT_EQ(Texts(r), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.texts[1].at.X, 26);
    EXPECT_EQ(r.texts[2].at.X, 51);

    // Two spaces make an empty word, which takes a gap of its own:
    // 60 - 40 = 20 extra, gaps (2 x 10 + 20) / 2 = 20.
    memo = NewMemo(0, 0, 65, 20, {"a  b"});
    memo->Alignment = maJustify;
    r = Record(*memo);
    ASSERT_EQ(Texts(r), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.texts[1].at.X, 2 + 10 + 20 + 20);
}

TEST_F(Layout, JustifyLeavesLinesWithoutAPlaceToSpreadAlone)
{
    // No space, or a leading space: drawn as a left-aligned line.
    for (const std::string text : {"abc", " ab cd"}) {
        auto memo = NewMemo(0, 0, 100, 20, {text});
        memo->Alignment = maJustify;
        const Recording r = Record(*memo);
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_EQ(r.texts[0].text, text);
        EXPECT_EQ(r.texts[0].at, (TPoint{2, 1}));
        EXPECT_EQ(r.texts[0].options, 0u);
    }
}

TEST_F(Layout, VerticalAlignmentShiftsByTheTextExtent)
{
    // Font height -17: lines of 19, two lines and the gaps make 40.
    auto make = [&](int32_t alignment) {
        auto memo = NewMemo(10, 200, 100, 100, {"a", "b"});
        memo->Font.SetHeight(-17);
        memo->Alignment = alignment;
        return memo;
    };
    struct Case {
        int32_t alignment;
        int32_t y;
    };
    for (const Case c : {Case{0, 201}, Case{maBottom, 261}, Case{maVCenter, 231}, Case{maVCenter | maBottom, 201}}) {
        auto memo = make(c.alignment);
        Recording r = Record(*memo);
        ASSERT_EQ(r.texts.size(), 2u) << c.alignment;
        EXPECT_EQ(r.texts[0].at.Y, c.y) << c.alignment;
        EXPECT_EQ(memo->X, 10);
        EXPECT_EQ(memo->Y, 200);
        EXPECT_EQ(memo->Alignment, c.alignment);

        // A draw after measuring uses the measured extent; stretched or not.
        auto measured = make(c.alignment);
        measured->Flags = mfStretched;
        r = RecordAll({measured.get(), measured.get()}, {dmMeasure, dmAfterMeasure});
        ASSERT_EQ(r.texts.size(), 2u) << c.alignment;
        EXPECT_EQ(r.texts[0].at.Y, c.y) << c.alignment;
        EXPECT_EQ(measured->Y, 200);
    }
}

TEST_F(Layout, RotatedTextRunsUpwardsAlongTheHeight)
{
    // X 100, Y 100, 40 x 200: the first line at x = 102, starting at
    // y = 100 + 200 - 1 = 299 (left), 100 + 1 + width (right).
    auto memo = NewMemo(100, 100, 40, 200, {"abc", "de"});
    memo->Alignment = maRotated;
    Recording r = Record(*memo);
    ASSERT_EQ(Texts(r), (std::vector<std::string>{"abc", "de"}));
    EXPECT_EQ(r.texts[0].at, (TPoint{102, 299}));
    EXPECT_EQ(r.texts[1].at, (TPoint{117, 299}));
    EXPECT_EQ(r.texts[0].font.Escapement, 900);
    EXPECT_EQ(r.texts[0].font.Orientation, 900);
    EXPECT_EQ(r.texts[0].options, 0u);
    // The rotated layout does not set the line height.
    EXPECT_EQ(memo->LineHeight, 15);
    EXPECT_EQ(memo->MeasuredHeight, 0);

    memo = NewMemo(100, 100, 40, 200, {"abc"});
    memo->Alignment = maRotated | maRight;
    r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].at, (TPoint{102, 131}));

    // Centre: 100 + 200 - 1 - 1 - (198 - 30) div 2 = 214.
    memo = NewMemo(100, 100, 40, 200, {"abc"});
    memo->Alignment = maRotated | maCenter;
    r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].at, (TPoint{102, 214}));
}

TEST_F(Layout, RotatedTextHasNoContinuationAndStretchesItsWidth)
{
    // Three lines in a box 20 wide: all are drawn (clipped), none stops.
    auto memo = NewMemo(0, 0, 20, 100, {"a", "b", "c"});
    memo->Alignment = maRotated;
    memo->Flags = mfStretched;
    const Recording r = Record(*memo);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(memo->FirstLine, 0);
    // 3 x 15 + 2 x GapX, without any band condition.
    EXPECT_EQ(memo->Width, 49);
}

TEST_F(Layout, RotatedWrapUsesTheHeight)
{
    auto memo = NewMemo(0, 0, 100, 102, {"aaaa bbbb cccc"});
    memo->Alignment = maRotated;
    memo->Flags = mfWordWrap;
    Record(*memo);
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"aaaa ", "bbbb cccc"}));
}

TEST_F(Layout, FirstPassLaysOutButDrawsNoText)
{
    FirstPass = 1;
    auto memo = NewMemo(0, 0, 104, 100, {"aaaa bbbb cccc"});
    memo->Flags = mfWordWrap;
    memo->FillColor = clYellow;
    const Recording r = Record(*memo);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_TRUE(r.fills.empty());
    EXPECT_EQ(memo->DisplayLines.Count(), 2);
}

TEST_F(Layout, ObjectsAtTheLimitsOfTheCoordinateRangeStillDraw)
{
    // Positions and sizes as a damaged file may give them.
    struct Box {
        int32_t x, y, width, height, frameWidth;
    };
    const std::vector<Box> boxes{{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX, INT32_MAX},
                                 {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
                                 {0, 0, INT32_MAX, 20, 1}};
    const std::vector<int32_t> alignments{maRight, maCenter, maJustify, maBottom, maVCenter,
                                          maRotated | maRight, maRotated | maCenter, maRotated | maJustify,
                                          maRotated | maBottom};
    for (const Box& b : boxes)
        for (const int32_t alignment : alignments) {
            auto memo = NewMemo(b.x, b.y, b.width, b.height, {"a b c", "de"});
            memo->FrameWidth = b.frameWidth;
            memo->FrameSides = frAllSides;
            memo->Alignment = alignment;
            memo->Flags = mfWordWrap | mfStretched | mfAutoWidth;
            Record(*memo, dmMeasure);
            Record(*memo, dmAfterMeasure);
            EXPECT_EQ(memo->Alignment, alignment);
        }
}

} // namespace
} // namespace zn
