// The RTF document the filter writes, against texts worked out by hand.
// Fonts are test fonts whose line height is the pixel size, so that every
// line decision can be followed by hand.
#include "export/RichExportFilter.h"

#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/GraphicsTypes.h"
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zn {
namespace {

// The header of a document whose first page is A4 (794 x 1123 pixels:
// 11907 x 16841 twips), after the default margins.
const std::string A4 = "\\paperw11907\\paperh16841";
// Holds the margins set in SetUp, so a test that changes a margin has to spell out its own header
// instead of using this one.
const std::string DefaultHeader = "{\\rtf1\\ansi\r\n\\margl567\\margr567\\margt567\\margb850" + A4 + "\r\n";
// Arial stands in the font table as \f0 even when the document has no texts, so the other faces
// are numbered from \f1.
const std::string ArialOnly = "{\\fonttbl{\\f0 Arial}}\r\n";
// The empty entry before the first semicolon is colour 0, the reader's default colour; the first
// colour used by a text is therefore \cf1.
const std::string BlackOnly = "{\\colortbl;\\red0\\green0\\blue0;}\r\n";

// The exact height of a line of `pixels`: \sl minus its twips.
std::string Exact(int pixels)
{
    // Pixels become twips at the ratio of an A4 width, 11907 twips to 794 pixels: 16 pixels give
    // 239.94, so \sl-240, and 13 give 194.95, so \sl-195. In RTF a negative \sl is an exact
    // height, which a reader does not enlarge to fit the font.
    const long twips = std::lround(pixels * 11907.0 / 794.0);
    return "\\sl-" + std::to_string(twips) + "\\slmult0";
}

// The blank paragraph of a row of the spacing table, by its font size.
std::string Para(int fs)
{
    // \fs20 is the row of 16 pixels (240 twips), ... \fs2 the row of 2.
    static const std::map<int, int> pixelsOfSize{{20, 16}, {18, 15}, {16, 14}, {14, 11}, {12, 10},
                                                 {10, 7},  {8, 6},   {6, 5},   {4, 4},   {2, 2}};
    // A size without a row in the table makes at() throw, so a mistyped expectation fails instead
    // of building a wrong paragraph. The space before \par ends the \slmult0 code; the lines with
    // texts have no such space there, and the counting tests rely on that difference.
    return "{\\f0\\fs" + std::to_string(fs) + Exact(pixelsOfSize.at(fs)) + " \\par}\r\n";
}

// Counts matches that do not overlap, since the search goes on behind the match just found. The
// piece must not be empty: find would then return the same place again and the loop would not end.
size_t Occurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// Gives each test a filter that writes into a memory stream, with the dialog's margins already
// set. A test changes the options it needs before StartPage, because the header with the margins
// goes out there, then places texts and compares what Document returns.
class RichExportFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The faces must be registered before a text is measured, as the expected line heights
        // hold for these test fonts only.
        for (const char* face : {"Arial", "Times New Roman", "Fo{nt}"})
            FontMetricsRegistry::installTestFont(face);
        filter = std::make_unique<TznRichExportFilter>(&stream);
        // What the options dialog gives by default (10, 10, 10, 15 mm).
        filter->MarginLeft = 567;
        filter->MarginRight = 567;
        filter->MarginTop = 567;
        filter->MarginBottom = 850;
        filter->PageBreak = true;
        // With KeepLines false the gaps between lines are filled with blank paragraphs; true
        // leaves them out, which many tests use to look at the lines alone.
        filter->KeepLines = false;
    }
    void TearDown() override
    {
        // The filter goes first: its destructor still writes the document if the test did not
        // close it, and this way the fonts and the stream are there while it does.
        filter.reset();
        for (const char* face : {"Arial", "Times New Roman", "Fo{nt}"})
            FontMetricsRegistry::removeTestFont(face);
    }

    // The height is in pixels, negative for a character height and positive for a cell height. At
    // 96 pixels an inch, -16 is 12 points and appears as \fs24, because \fs counts half points.
    static TFont Font(int32_t height, TFontStyles style = 0, TColor color = clBlack, const std::string& name = "Arial")
    {
        TFont font;
        font.SetName(name);
        font.SetHeight(height);
        font.SetStyle(style);
        font.SetColor(color);
        return font;
    }

    void Text(int32_t x, int32_t y, const std::string& text, const TFont& font) { filter->WriteText(x, y, text, font); }

    // Closes the filter before reading, since the tables and the body reach the stream only then.
    // A second call returns the same bytes, because closing again writes nothing more.
    std::string Document()
    {
        filter->Close();
        return std::string(stream.Bytes().begin(), stream.Bytes().end());
    }

    // Declared before the filter, so that it is destroyed after it; the filter keeps writing to
    // this stream up to its own destruction.
    TMemoryStream stream;
    std::unique_ptr<TznRichExportFilter> filter;
};

// The header normally goes out with the first page, so here closing has to supply it, without
// paper codes. The tables follow, and the closing brace ends the group even though there is no
// body.
TEST_F(RichExportFilterTest, DocumentWithoutPagesIsStillWhole)
{
    // No page, no paper.
    EXPECT_EQ(Document(), "{\\rtf1\\ansi\r\n\\margl567\\margr567\\margt567\\margb850\r\n" + ArialOnly +
                              "{\\colortbl;}\r\n}");
}

// The paragraph has no line end behind it: the last CR LF of the body is dropped before the
// closing brace. No text means no colour entry either.
TEST_F(RichExportFilterTest, PageWithoutTextsIsOneEmptyLineParagraph)
{
    filter->StartPage(794, 1123);
    filter->FinishPage();
    EXPECT_EQ(Document(), DefaultHeader + ArialOnly + "{\\colortbl;}\r\n\\pard{\\par}}");
}

// The font and colour tables stand ahead of the body but grow with the texts, so nothing behind
// the header can be written before the last text is known. The size after FinishPage shows that
// the page is held back.
TEST_F(RichExportFilterTest, HeaderGoesOutWhenTheFirstPageStartsAndTheRestAtClose)
{
    filter->StartPage(794, 1123);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), DefaultHeader);
    Text(30, 76, "Uno", Font(-13));
    filter->FinishPage();
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(DefaultHeader.size()));
}

// Two texts on one line, one below: line heights 13, the second text raises
// the line to 17 (80 + 13 - 76); the third starts a new line (120 > 84).
TEST_F(RichExportFilterTest, PageWithTwoTextsOnALineAndOneBelow)
{
    filter->StartPage(794, 1123);
    Text(30, 76, "Uno", Font(-13));  // first gap 76 - 37.81 = 38.19 -> 38: 16, 16, 6
    Text(200, 80, "Due", Font(-13)); // threshold Round(76 + 6.5 - 1) = 82: joins
    Text(30, 120, "Tre", Font(-13)); // threshold Round(76 + 8.5 - 1) = 84: new line, gap 120 - 93 = 27: 16, 11
    filter->FinishPage();
    filter->FinishDocument();

    // The tab stops are the x positions in twips less the left margin: 30 pixels are 450, and 450
    // - 567 = -117; 200 pixels are 2999, and 2999 - 567 = 2432. Height -13 is 9.75 points, rounded
    // to 10, hence \fs20.
    const std::string body = Para(20) + Para(20) + Para(8) + "\\pard" + Exact(17) +
                             "\\tx-117\\tx2432{{\\tab\\f0\\fs20\\cf1 Uno}{\\tab\\f0\\fs20\\cf1 Due}\\par}\r\n" +
                             Para(20) + Para(14) + "\\pard" + Exact(13) + "\\tx-117{{\\tab\\f0\\fs20\\cf1 Tre}\\par}}";
    EXPECT_EQ(Document(), DefaultHeader + ArialOnly + BlackOnly + body);
}

struct LineCase {
    int32_t height;  // of the font, pixels (line height = -height)
    int32_t firstY;
    int32_t secondY;
    bool joins;
};

// Both texts of a case have the same font, so the threshold depends only on the first text's y and
// its line height.
class LineThresholdTest : public RichExportFilterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineThresholdTest, SecondTextJoinsOrStartsANewLine)
{
    const LineCase c = GetParam();
    filter->KeepLines = true;
    filter->StartPage(794, 1123);
    Text(0, c.firstY, "a", Font(c.height));
    Text(100, c.secondY, "b", Font(c.height));
    filter->FinishPage();
    const std::string document = Document();
    // Each line of texts opens with one \pard, so the count is the number of lines.
    EXPECT_EQ(Occurrences(document, "\\pard"), c.joins ? 1u : 2u) << document;
    // The piece begins with a space, which matches blank paragraphs but not the end of a line of
    // texts, where \par follows a brace.
    EXPECT_EQ(Occurrences(document, " \\par}"), 0u) << "no spacing with blank lines deleted";
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LineThresholdTest,
                         ::testing::Values(LineCase{-16, 76, 83, true},   // Round(76 + 8 - 1) = 83
                                           LineCase{-16, 76, 84, false},
                                           LineCase{-15, 100, 106, true}, // Round(106.5) = 106
                                           LineCase{-15, 100, 107, false},
                                           LineCase{-17, 100, 108, true}, // Round(107.5) = 108
                                           LineCase{-17, 100, 109, false}));

// Line 76 of height 16: 84 is past Round(76 + 8 - 1) = 83 and starts a
// line whose gap 84 - 92 is not positive; the first gap is 38 = 16 + 16 + 6.
TEST_F(RichExportFilterTest, ANewLineOverlappingThePendingOneGetsNoSpacing)
{
    filter->StartPage(794, 1123);
    Text(30, 76, "a", Font(-16));
    Text(30, 84, "b", Font(-16));
    filter->FinishPage();
    const std::string body = Para(20) + Para(20) + Para(8) + "\\pard" + Exact(16) +
                             "\\tx-117{{\\tab\\f0\\fs24\\cf1 a}\\par}\r\n" + "\\pard" + Exact(16) +
                             "\\tx-117{{\\tab\\f0\\fs24\\cf1 b}\\par}}";
    EXPECT_EQ(Document(), DefaultHeader + ArialOnly + BlackOnly + body);
}

TEST_F(RichExportFilterTest, NewLineRightBelowAPendingLineWritesNoSpacing)
{
    // Without a top margin the first gap is simply the y of the first text, here 0, so nothing
    // precedes line \"a\".
    filter->MarginTop = 0;
    filter->StartPage(794, 1123);
    Text(0, 0, "a", Font(-16));
    Text(0, 84, "b", Font(-16)); // gap 84 - 16 = 68: 16 x 4, then 4
    Text(0, 90, "c", Font(-16)); // threshold Round(84 + 8 - 1) = 91: joins
    Text(0, 107, "d", Font(-16)); // line 84..106 (90 + 16); threshold Round(84 + 11 - 1) = 94; gap 107 - 106 = 1: none
    filter->FinishPage();
    const std::string codes = "{\\tab\\f0\\fs24\\cf1 ";
    // The joined line is 22 high, from y 84 to the bottom of \"c\" at 106. The leftover of 1 pixel
    // before \"d\" is smaller than the lowest row of the spacing table, 2 pixels, and is dropped.
    const std::string body = "\\pard" + Exact(16) + "\\tx-567{" + codes + "a}\\par}\r\n" + Para(20) + Para(20) +
                             Para(20) + Para(20) + Para(4) + "\\pard" + Exact(22) + "\\tx-567{" + codes + "b}" + codes +
                             "c}\\par}\r\n" + "\\pard" + Exact(16) + "\\tx-567{" + codes + "d}\\par}}";
    EXPECT_EQ(Document(),
              "{\\rtf1\\ansi\r\n\\margl567\\margr567\\margt0\\margb850" + A4 + "\r\n" + ArialOnly + BlackOnly + body);
}

struct GapCase {
    int32_t y;            // first text of the page, with a top margin of 0
    std::string spacing;  // the blank paragraphs before its line
};

class TopGapTest : public RichExportFilterTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(TopGapTest, FirstLineIsPrecededByBlankParagraphs)
{
    filter->MarginTop = 0;
    filter->StartPage(794, 1123);
    Text(0, GetParam().y, "x", Font(-16));
    filter->FinishPage();
    const std::string document = Document();
    // The default header is cut before \margt and continued with a top margin of 0, to match the
    // option set above.
    const std::string prefix = DefaultHeader.substr(0, DefaultHeader.find("\\margt")) + "\\margt0\\margb850" + A4 +
                               "\r\n" + ArialOnly + BlackOnly;
    // This has to stop the test on a mismatch: the next check cuts the document at the length of
    // the prefix, which is meaningless, and may throw, if the start is different.
    ASSERT_EQ(document.substr(0, prefix.size()), prefix);
    EXPECT_EQ(document.substr(prefix.size(), document.find("\\pard") - prefix.size()), GetParam().spacing);
}

// A gap is filled from the tallest row down, taking the largest that still fits: 13 is 11 + 2, 9
// is 7 + 2, and 31 is 16 + 15. A rest of 1 pixel is lost, so 8 is written as 7 and 60 as 16 + 16 +
// 16 + 11. Zero and negative gaps write nothing.
INSTANTIATE_TEST_SUITE_P(Gaps, TopGapTest,
                         ::testing::Values(GapCase{0, ""}, GapCase{1, ""}, GapCase{2, Para(2)}, GapCase{3, Para(2)},
                                           GapCase{38, Para(20) + Para(20) + Para(8)},
                                           GapCase{60, Para(20) + Para(20) + Para(20) + Para(14)},
                                           GapCase{-40, ""}, GapCase{31, Para(20) + Para(18)},
                                           GapCase{13, Para(14) + Para(2)}, GapCase{9, Para(10) + Para(2)},
                                           GapCase{8, Para(10)}));

TEST_F(RichExportFilterTest, FirstGapIsMeasuredBelowTheTopMargin)
{
    // 76 - 567 x 794 / 11907 = 38.19 pixels, rounded to 38.
    filter->StartPage(794, 1123);
    Text(30, 76, "x", Font(-16));
    filter->FinishPage();
    const std::string document = Document();
    EXPECT_NE(document.find(BlackOnly + Para(20) + Para(20) + Para(8) + "\\pard"), std::string::npos) << document;
}

TEST_F(RichExportFilterTest, DeletedBlankLinesWriteNoSpacing)
{
    filter->KeepLines = true;
    filter->StartPage(794, 1123);
    Text(30, 76, "a", Font(-16));
    // Far below the first line, so it starts a line of its own; the gap of 208 pixels would give
    // many blank paragraphs if they were not turned off.
    Text(30, 300, "b", Font(-16));
    filter->FinishPage();
    const std::string document = Document();
    EXPECT_EQ(Occurrences(document, " \\par}"), 0u) << document;
    EXPECT_EQ(Occurrences(document, "\\pard"), 2u);
}

TEST_F(RichExportFilterTest, TabStopsAreTwipsFromTheLeftMarginRoundedHalfToEven)
{
    filter->MarginLeft = 0;
    filter->KeepLines = true;
    filter->StartPage(794, 1123);
    // 397 x 11907 / 794 = 5953.5 -> 5954; 1191 -> 17860.5 -> 17860; 100 -> 1499.6 -> 1500.
    Text(1191, 10, "c", Font(-16));
    Text(100, 10, "a", Font(-16));
    Text(397, 10, "b", Font(-16));
    Text(397, 12, "b2", Font(-16)); // same x: one tab stop
    filter->FinishPage();
    const std::string document = Document();
    // The stops come out by x, not in the order the texts were written. The line is 18 high
    // because \"b2\" starts at 12 and ends at 28, measured from the line's top at 10.
    EXPECT_NE(document.find("\\pard" + Exact(18) + "\\tx1500\\tx5954\\tx17860{"), std::string::npos) << document;
}

TEST_F(RichExportFilterTest, TextLeftOfTheMarginGetsANegativeTabStop)
{
    filter->StartPage(794, 1123);
    Text(30, 76, "x", Font(-16)); // 450 - 567
    filter->FinishPage();
    EXPECT_NE(Document().find("\\pard" + Exact(16) + "\\tx-117{"), std::string::npos);
}

TEST_F(RichExportFilterTest, PagesAreSeparatedByPageBreaks)
{
    filter->MarginTop = 0;
    filter->MarginLeft = 0;
    filter->StartPage(794, 1123);
    Text(0, 0, "A", Font(-16));
    filter->FinishPage();
    filter->StartPage(794, 1123);
    // The gap of 16 pixels makes exactly one blank paragraph, and that one carries \pagebb, so the
    // \pard of \"B\" must not repeat it.
    Text(0, 16, "B", Font(-16));
    filter->FinishPage();
    filter->StartPage(794, 1123); // a page without texts repeats nothing of the page before it
    filter->FinishPage();
    // The break is the first paragraph's own (a break in a paragraph of its
    // own after a full page would make an empty sheet): here a blank one,
    // then the line paragraph of the page without texts.
    const std::string body = "\\pard" + Exact(16) + "\\tx0{{\\tab\\f0\\fs24\\cf1 A}\\par}\r\n" +
                             "{\\pagebb\\f0\\fs20" + Exact(16) + " \\par}\r\n" + "\\pard" + Exact(16) +
                             "\\tx0{{\\tab\\f0\\fs24\\cf1 B}\\par}\r\n\\pard\\pagebb{\\par}}";
    EXPECT_EQ(Document(),
              "{\\rtf1\\ansi\r\n\\margl0\\margr567\\margt0\\margb850" + A4 + "\r\n" + ArialOnly + BlackOnly + body);
}

// The gap above \"B\" is not written here, so there is no blank paragraph to carry the break and
// \pagebb moves to the \pard of the line itself. It stands before the line height and the tab
// stops.
TEST_F(RichExportFilterTest, WithoutBlankParagraphsTheBreakStartsTheNextLine)
{
    filter->KeepLines = true;
    filter->MarginLeft = 0;
    for (const char* text : {"A", "B"}) {
        filter->StartPage(794, 1123);
        Text(0, 300, text, Font(-16));
        filter->FinishPage();
    }
    EXPECT_NE(Document().find("A}\\par}\r\n\\pard\\pagebb" + Exact(16) + "\\tx0{{\\tab\\f0\\fs24\\cf1 B}\\par}}"),
              std::string::npos);
}

struct PaperCase {
    int32_t width;  // of the first page, pixels
    int32_t height;
    std::string paper;
};

class PaperTest : public RichExportFilterTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperTest, HeaderNamesThePaperOfTheFirstPageAfterTheMargins)
{
    filter->StartPage(GetParam().width, GetParam().height);
    filter->FinishPage();
    filter->StartPage(GetParam().height + 100, GetParam().width); // later pages do not change it
    filter->FinishPage();
    // The length is that of the default header with its A4 codes exchanged for the paper of this
    // case, so the comparison ends just where the header does. Only a page wider than high gets
    // \landscape; the square one does not.
    EXPECT_EQ(Document().substr(0, DefaultHeader.size() - A4.size() + GetParam().paper.size()),
              "{\\rtf1\\ansi\r\n\\margl567\\margr567\\margt567\\margb850" + GetParam().paper + "\r\n");
}

// Twips are Round(pixels x 11907 / 794): 1123 -> 16840.8 -> 16841, 793 -> 11892.0.
INSTANTIATE_TEST_SUITE_P(Papers, PaperTest,
                         ::testing::Values(PaperCase{794, 1123, "\\paperw11907\\paperh16841"},
                                           PaperCase{793, 1122, "\\paperw11892\\paperh16826"},
                                           PaperCase{1123, 794, "\\paperw16841\\paperh11907\\landscape"},
                                           PaperCase{500, 500, "\\paperw7498\\paperh7498"},
                                           PaperCase{0, 0, ""})); // a page without a size names no paper

// The second page is measured from its own top again, not from the end of the page before it, so
// the same 16-pixel blank paragraph comes before both lines.
TEST_F(RichExportFilterTest, WithoutPageBreaksPagesRunOnEachWithItsTopGap)
{
    filter->PageBreak = false;
    filter->MarginTop = 0;
    filter->MarginLeft = 0;
    for (int page = 0; page < 2; ++page) {
        filter->StartPage(794, 1123);
        Text(0, 16, page == 0 ? "A" : "B", Font(-16));
        filter->FinishPage();
    }
    const std::string body = Para(20) + "\\pard" + Exact(16) + "\\tx0{{\\tab\\f0\\fs24\\cf1 A}\\par}\r\n" + Para(20) +
                             "\\pard" + Exact(16) + "\\tx0{{\\tab\\f0\\fs24\\cf1 B}\\par}}";
    EXPECT_EQ(Document(),
              "{\\rtf1\\ansi\r\n\\margl0\\margr567\\margt0\\margb850" + A4 + "\r\n" + ArialOnly + BlackOnly + body);
}

TEST_F(RichExportFilterTest, FormatCodesOfTheExample)
{
    // Arial of height -13, black, bold and italic, first text of the export.
    filter->StartPage(794, 1123);
    Text(30, 76, "x", Font(-13, fsBold | fsItalic));
    filter->FinishPage();
    // The codes have a fixed order: font, size, italic, bold, then colour. An underline stands
    // between bold and colour.
    EXPECT_NE(Document().find("{\\tab\\f0\\fs20\\i\\b\\cf1 x}"), std::string::npos);
}

// Sizes are rounded to whole points before being doubled for \fs, so 10.5 points give \fs22 and
// not \fs21. Halves go up here, unlike the line thresholds and tab stops, where they go to the
// even number.
TEST_F(RichExportFilterTest, PointSizesRoundHalvesAwayFromZero)
{
    filter->KeepLines = true;
    filter->MarginLeft = 0;
    filter->StartPage(794, 1123);
    Text(0, 0, "a", Font(-6));   // 4.5 points -> 5: \fs10
    Text(10, 0, "b", Font(-14)); // 10.5 -> 11: \fs22
    Text(20, 0, "c", Font(14));  // a cell height like a character height
    Text(30, 0, "d", Font(-2));  // 1.5 -> 2: \fs4
    filter->FinishPage();
    EXPECT_NE(Document().find("{{\\tab\\f0\\fs10\\cf1 a}{\\tab\\f0\\fs22\\cf1 b}{\\tab\\f0\\fs22\\cf1 c}"
                              "{\\tab\\f0\\fs4\\cf1 d}\\par}"),
              std::string::npos);
}

TEST_F(RichExportFilterTest, FontsColoursSizesAndStyles)
{
    filter->KeepLines = true;
    filter->StartPage(794, 1123);
    Text(10, 0, "w", Font(-13, 0, clWhite));                       // white is written as black
    Text(20, 0, "k", Font(13, 0, clBlack, "ARIAL"));              // same font entry, same colour, positive height
    Text(30, 0, "r", Font(-16, fsUnderline, clRed, "Times New Roman"));
    // The colour value has red in its lowest byte: 0x40, 0x80 and 0xFF are red 64, green 128 and
    // blue 255. The face differs from the entry before only in case, so it shares \f1 and the
    // spelling met first stays in the table.
    Text(40, 0, "g", Font(-11, fsBold | fsUnderline, 0x00FF8040, "times new roman"));
    filter->FinishPage();
    const std::string document = Document();
    EXPECT_NE(document.find("{\\fonttbl{\\f0 Arial}{\\f1 Times New Roman}}\r\n"), std::string::npos) << document;
    EXPECT_NE(document.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red64\\green128\\blue255;}\r\n"),
              std::string::npos)
        << document;
    // -11 x 72 / 96 = 8.25 -> 8 points.
    EXPECT_NE(document.find("{{\\tab\\f0\\fs20\\cf1 w}{\\tab\\f0\\fs20\\cf1 k}{\\tab\\f1\\fs24\\ul\\cf2 r}"
                            "{\\tab\\f1\\fs16\\b\\ul\\cf3 g}\\par}"),
              std::string::npos)
        << document;
}

TEST_F(RichExportFilterTest, TextsAtTheSameXRunWithoutRegardToCaseAndCaseVariantsAreBothKept)
{
    filter->KeepLines = true;
    filter->MarginLeft = 0;
    filter->StartPage(794, 1123);
    Text(0, 10, "b", Font(-16));
    Text(0, 11, "A", Font(-16));
    Text(0, 12, "B", Font(-16));
    Text(0, 13, "a", Font(-16));
    // Although not written a second time, this text still counts for the height of the line: it
    // ends at 30, which makes 20 from the top at 10, where the text at 13 would give only 19.
    Text(0, 14, "b", Font(-16)); // the same group again: written once
    filter->FinishPage();
    // a and A before b and B whatever the case; of two that differ only in
    // case the capital (the smaller byte) first.
    const std::string codes = "{\\tab\\f0\\fs24\\cf1 ";
    EXPECT_NE(Document().find("\\pard" + Exact(20) + "\\tx0{" + codes + "A}" + codes + "a}" + codes + "B}" + codes +
                              "b}\\par}"),
              std::string::npos);
}

TEST_F(RichExportFilterTest, TabStopsAndTextsLeftOfThePageRunInTheOrderOfTheirKeysAsText)
{
    filter->KeepLines = true;
    filter->MarginLeft = 0;
    filter->StartPage(794, 1123);
    // Keys 0000000007, 00000000-5, 00000000-3, 0000000-12: as texts the minus
    // sign comes before the digits, so -12, -3, -5, 7.
    Text(7, 10, "p7", Font(-16));
    Text(-5, 10, "m5", Font(-16));
    Text(-3, 10, "m3", Font(-16));
    Text(-12, 10, "m12", Font(-16));
    filter->FinishPage();
    const std::string document = Document();
    // -12 x 11907 / 794 = -179.96 -> -180; -3 -> -44.99 -> -45; -5 -> -74.98 -> -75; 7 -> 104.97 -> 105.
    EXPECT_NE(document.find("\\tx-180\\tx-45\\tx-75\\tx105"), std::string::npos) << document;
    const size_t m12 = document.find(" m12}");
    const size_t m3 = document.find(" m3}");
    const size_t m5 = document.find(" m5}");
    const size_t p7 = document.find(" p7}");
    // A missing text gives npos, the largest value, so any of the other three missing would fail
    // one of the comparisons below. A missing \"p7\" would pass them, which is why it is checked
    // by itself.
    ASSERT_NE(p7, std::string::npos) << document;
    EXPECT_LT(m12, m3);
    EXPECT_LT(m3, m5);
    EXPECT_LT(m5, p7);
}

TEST_F(RichExportFilterTest, TextsAreEscapedAndEncoded)
{
    filter->KeepLines = true;
    filter->MarginLeft = 0;
    filter->StartPage(794, 1123);
    // "\", braces, euro, e grave, the Greek capital omega, an emoji, a stray byte.
    Text(0, 0, "a\\b{c}\xE2\x82\xAC \xC3\xA8 \xCE\xA9 \xF0\x9F\x98\x80 \xFF.", Font(-16));
    filter->FinishPage();
    const std::string expected = "{\\tab\\f0\\fs24\\cf1 a\\\\b\\{c\\}\\'80 \\'e8 \\u937? \\u-10179?\\u-8704? ?.}";
    EXPECT_NE(Document().find(expected), std::string::npos);
}

// RTF is 7-bit: a byte of Windows-1252 from 0x80 on is "\'" and two lower-case hex digits.
TEST(RtfTextTest, CharactersOfTheCodePageAreItsBytesAsHexEscapes)
{
    EXPECT_EQ(RtfText(""), "");
    EXPECT_EQ(RtfText("Perch\xC3\xA9 \xC3\x80 \xE2\x80\x9Cok\xE2\x80\x9D"), "Perch\\'e9 \\'c0 \\'93ok\\'94");
    EXPECT_EQ(RtfText("\xC2\x81"), "\\'81"); // an unassigned byte comes back as itself
    EXPECT_EQ(RtfText("\xE2\x82\xAC"), "\\'80");
    EXPECT_EQ(RtfText("\xE2\x80\x94"), "\\'97");           // em dash
    EXPECT_EQ(RtfText("\xC2\xA0\xC3\xBF"), "\\'a0\\'ff"); // no-break space, y diaeresis
    EXPECT_EQ(RtfText("~\x7F"), "~\x7F");                  // 7-bit stays as it is
    EXPECT_EQ(RtfText("\xE2\x88\x9E"), "\\u8734?");         // infinity
    EXPECT_EQ(RtfText("\xEF\xBF\xBD"), "\\u-3?");           // U+FFFD
    EXPECT_EQ(RtfText("{\\}"), "\\{\\\\\\}");
}

TEST_F(RichExportFilterTest, FaceNameWithABraceIsEscapedInTheFontTable)
{
    filter->KeepLines = true;
    filter->StartPage(794, 1123);
    Text(30, 0, "x", Font(-16, 0, clBlack, "Fo{nt}"));
    filter->FinishPage();
    const std::string document = Document();
    // An unescaped brace in the name would open or close a group and upset the nesting of the
    // whole document. Arial keeps \f0 although no text uses it.
    EXPECT_NE(document.find("{\\fonttbl{\\f0 Arial}{\\f1 Fo\\{nt\\}}}\r\n"), std::string::npos) << document;
    EXPECT_NE(document.find("{\\tab\\f1\\fs24\\cf1 x}"), std::string::npos);
}

TEST_F(RichExportFilterTest, FarApartTextsCannotBlowTheBodyUp)
{
    filter->MarginTop = 0;
    filter->StartPage(794, 1123);
    // Both positions leave room for the font height below the limit of a 32-bit integer,
    // 2147483647.
    Text(0, 2000000000, "lontano", Font(-16));
    Text(0, 2100000000, "ancora", Font(-16));
    filter->FinishPage();
    const std::string document = Document();
    // The limit covers both gaps together: 65536 pixels in rows of 16 are 4096 blank paragraphs
    // for the document. The two lines themselves are still written.
    EXPECT_EQ(Occurrences(document, Para(20)), 65536u / 16u);
    EXPECT_EQ(Occurrences(document, "\\pard"), 2u);
}

TEST_F(RichExportFilterTest, ClosingTwiceWritesTheDocumentOnce)
{
    filter->StartPage(794, 1123);
    filter->FinishPage();
    const std::string once = Document();
    // After the Close inside Document, both a further Close and the destructor must leave the
    // stream as it is.
    filter->Close();
    filter.reset();
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), once);
}

TEST_F(RichExportFilterTest, DestructorWritesTheDocumentWhenNotClosed)
{
    filter->StartPage(794, 1123);
    filter->FinishPage();
    filter.reset();
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()),
              DefaultHeader + ArialOnly + "{\\colortbl;}\r\n\\pard{\\par}}");
}

// A stream that takes nothing once `room` bytes are written.
class FullStream : public TStream {
public:
    explicit FullStream(int64_t room) : room_(room) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override
    {
        // Takes what still fits and returns that number, so running out of room shows up as a
        // short count and not as an exception. Once the room is used up, 0 is returned.
        const int64_t taken = std::min(count, room_);
        room_ -= taken;
        return taken;
    }
    int64_t Seek(int64_t, SeekOrigin) override { return 0; }
    void SetSize(int64_t) override {}

private:
    int64_t room_;
};

TEST_F(RichExportFilterTest, AFailedWriteReachesTheCallerOfCloseNotTheDestructor)
{
    // The room is enough for the header, so StartPage succeeds, and the 10 further bytes run out
    // while Close writes the tables. The margins below must give a header as long as the default
    // one, or the failure would come at another point.
    FullStream full(DefaultHeader.size() + 10);
    auto failing = std::make_unique<TznRichExportFilter>(&full);
    failing->MarginLeft = failing->MarginRight = failing->MarginTop = 567;
    failing->MarginBottom = 850;
    failing->StartPage(794, 1123);
    failing->WriteText(30, 76, "x", Font(-16));
    failing->FinishPage();
    EXPECT_THROW(failing->Close(), Exception);
    // reset is noexcept, so an exception leaving the destructor would end the test program rather
    // than be reported here. It must neither throw nor bring back the error that Close has already
    // given to its caller.
    EXPECT_NO_THROW(failing.reset());

    // With no room at all, the destructor is the first to write and meets the error itself, with
    // no caller to pass it to.
    FullStream none(0);
    EXPECT_NO_THROW(std::make_unique<TznRichExportFilter>(&none).reset()); // the destructor drops the error
}

// The zeros go in front of the sign, so as text -12 sorts before -3 and -3 before -5; the order of
// tab stops left of the page follows from this. Ten is the least width, not a limit: the last
// number has eleven characters and is not cut.
TEST(PadNumberTest, TenCharactersOfZerosBeforeTheNumber)
{
    EXPECT_EQ(PadNumber(0), "0000000000");
    EXPECT_EQ(PadNumber(120), "0000000120");
    EXPECT_EQ(PadNumber(-5), "00000000-5");
    EXPECT_EQ(PadNumber(1234567890), "1234567890");
    EXPECT_EQ(PadNumber(-2147483648LL), "-2147483648");
}

// Needs the unrtf command on the search path. An independent reader checks that groups, tables and
// escapes hold together, which comparing strings with our own expectations cannot show.
TEST_F(RichExportFilterTest, AnRtfReaderParsesTheDocument)
{
    filter->StartPage(794, 1123);
    Text(30, 76, "Uno", Font(-13));
    Text(200, 80, "Due \xCE\xA9", Font(-13, fsBold, clRed, "Fo{nt}"));
    Text(30, 120, "Tre a\\b{c}", Font(-13));
    filter->FinishPage();
    filter->StartPage(794, 1123);
    Text(30, 76, "Quattro", Font(-13));
    filter->FinishPage();
    const std::string document = Document();

    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zn-rtf-" + std::to_string(::getpid()) + ".rtf");
    {
        // The inner block closes the file, and so flushes it, before the reader is started.
        std::ofstream out(path, std::ios::binary);
        out << document;
    }
    auto run = [&](const std::string& mode) {
        std::string output;
        FILE* pipe = ::popen(("unrtf " + mode + " '" + path.string() + "' 2>&1").c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        // The lambda returns a string, and a fatal assertion can only be used in a function
        // returning void, so it checks the pipe again and leaves by hand.
        if (!pipe)
            return output;
        char buffer[4096];
        size_t n = 0;
        // Reads up to the end of the output before pclose, so the reader is not cut off while it
        // still has text to write.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << output;
        return output;
    };
    const std::string text = run("--text");
    const std::string html = run("--html");
    // Removed before the checks, which need only the two collected outputs.
    std::filesystem::remove(path);

    EXPECT_NE(text.find("font table contains 2 fonts"), std::string::npos) << text;
    for (const char* word : {"Uno", "Due", "Tre a\\b{c}", "Quattro"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_LT(text.find("Uno"), text.find("Due"));
    EXPECT_LT(text.find("Due"), text.find("Tre"));
    // The omega and the red are looked for in the HTML, where they have a fixed spelling: an
    // entity and a hex colour.
    EXPECT_NE(html.find("&Omega;"), std::string::npos) << html;
    EXPECT_NE(html.find("#ff0000"), std::string::npos) << html;
}

TEST(RtfBodyTest, ALongBodyLosesItsLastLineEndWhereverTheBlocksEnd)
{
    // The body is kept in blocks of 64 KiB; the line end to drop may stand
    // whole in the last block, or its CR at the end of one block and its LF
    // alone in the next.
    const std::string filler(64 * 1024 - 1, 'x');
    // The three lengths move the CR from byte 65535 to 65534 and 65533, counted from 0. Only the
    // first puts the LF at byte 65536, on the other side of the 64 KiB boundary.
    for (size_t shift : {0u, 1u, 2u}) {
        TRtfBody body;
        const std::string first = filler.substr(shift);
        body.Append(first);
        body.Append("\r");
        body.Append("\n");
        EXPECT_TRUE(body.DropTail("\r\n")) << shift;
        // The tail is gone, so a second call finds no match and must remove nothing; the
        // comparison of the bytes below would show a lost character.
        EXPECT_FALSE(body.DropTail("\r\n")) << shift;
        // Appending after the drop checks that the body goes on right behind the shortened end, as
        // the closing brace of a document does.
        body.Append("}");
        TMemoryStream out;
        body.SaveToStream(out);
        EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().end()), first + "}") << shift;
        EXPECT_EQ(body.Size(), static_cast<int64_t>(first.size() + 1));
    }
    TRtfBody empty;
    // A body shorter than the tail is simply no match.
    EXPECT_FALSE(empty.DropTail("\r\n"));
}

} // namespace
} // namespace zn
