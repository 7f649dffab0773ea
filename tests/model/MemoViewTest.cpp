// The text object: bracket search and expansion, the draw protocol with its
// modes and the highlight, and its record of the report file against
// fixtures written by hand from the record layout.
#include "model/MemoView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "MemoTestSupport.h"
#include "ReportFileTestSupport.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/FontMetrics.h"
#include "platform/Stream.h"

namespace zn {
namespace {

using namespace memotest;
using ::testing::HasSubstr;

// The highlight tests look for this text inside BuildErrorText, not for an equal string, so the
// message may carry more around it.
const char* const HighlightError = "Espressione per il calcolo dell'evidenziatura errata";

// A plain vector lets a test compare a whole list in one EXPECT_EQ and print both sides when they
// differ.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// --- bracket search ----------------------------------------------------------

struct BracketCase {
    std::string text;
    // Positions count from 1: in "a [b] c" the "[" is character 3 and its "]" is character 5.
    int start;
    // The position of the matching "]", the last character if the bracket is never closed, or the
    // start itself if no "[" stands there.
    int stop;
    std::string inner;
};

TEST(BracketSearch, TakesTheOutermostPairFromAnOpeningBracket)
{
    // Nested pairs have to be counted. In "[IF([A]=1,2,3)] x" the "]" at 7 closes only the "[" at
    // 5, so the search goes on to the one at 15 and the inner pair stays in the result.
    const std::vector<BracketCase> cases{
        {"a [b] c", 3, 5, "b"},
        {"[IF([A]=1,2,3)] x", 1, 15, "IF([A]=1,2,3)"},
        {"[]", 1, 2, ""},
        // Never closed: up to the last character, which belongs to neither.
        {"x [A+1", 3, 6, "A+"},
        {"[", 1, 1, ""},
        // Not on a "[": nothing.
        {"ab]c", 1, 1, ""},
        {"ab]c", 3, 3, ""},
        {"", 1, 1, ""},
        {"abc", 7, 7, ""},
    };
    for (const BracketCase& c : cases) {
        int start = c.start;
        // Neither -1 nor "junk" is a valid answer, so a call that returns early without setting
        // both outputs fails its case, including the cases where nothing is found.
        int stop = -1;
        std::string inner = "junk";
        ExtractBracketExpression(c.text, start, stop, inner);
        // The start goes in as a variable of its own and has to come back unchanged.
        EXPECT_EQ(start, c.start) << c.text;
        EXPECT_EQ(stop, c.stop) << c.text;
        EXPECT_EQ(inner, c.inner) << c.text;
    }
}

// --- expansion ---------------------------------------------------------------

class Expansion : public MemoFixture {
protected:
    // A gives the plain text 1. B is a quoted literal whose value itself contains brackets, which
    // shows whether inserted text is scanned a second time.
    Expansion()
    {
        AddValue("A", "1");
        AddValue("B", "'[x]'");
    }

    // Adds a named value that is computed from an expression. Because the expression sits in
    // FieldName, a test can change the value later by finding it by name and assigning FieldName,
    // without adding it again.
    void AddValue(const std::string& name, const std::string& expression)
    {
        const int index = report_->Values->AddValue();
        report_->Values->SetName(index, name);
        TznValue& value = *report_->Values->Items(index);
        value.Kind = vkSpecial;
        value.SpecialIndex = svExpression;
        value.FieldName = expression;
    }

    std::string Expand(const std::string& line)
    {
        auto memo = NewMemo(0, 0, 100, 20);
        // CurrentView is a global pointer to an object that dies at the end of this function, so
        // it is set just for the call and cleared before returning.
        CurrentView = memo.get();
        // ExpandLine changes its argument in place and the caller's line is const, hence the copy.
        std::string text = line;
        memo->ExpandLine(text);
        CurrentView = nullptr;
        return text;
    }
};

TEST_F(Expansion, BracketsAreReplacedByTheirValuesAndInsertedTextIsNotScannedAgain)
{
    // If the inserted "[x]" were scanned again, x would be evaluated as an expression of its own
    // and the brackets would not survive.
    EXPECT_EQ(Expand("Total: [A] and [B]"), "Total: 1 and [x]");
    // The outer pair is evaluated as one expression and resolves [A] itself: 1=1 holds, so IF
    // gives its second argument, 2.
    EXPECT_EQ(Expand("[IF([A]=1,2,3)]"), "2");
    // Unclosed: the value of the text between "[" and the last character.
    EXPECT_EQ(Expand("Sum: [1+23"), "Sum: 3");
    // With "[" as the last character there is no expression to evaluate, and the text stays as it
    // is, bracket included.
    EXPECT_EQ(Expand("abc ["), "abc [");
    EXPECT_EQ(Expand("no brackets here"), "no brackets here");
    // A "]" with no "[" before it is ordinary text and does not disturb the pair that follows.
    EXPECT_EQ(Expand("] x [A]"), "] x 1");
    EXPECT_EQ(Expand("[A][A]"), "11");
    EXPECT_EQ(Expand(""), "");
    // None of the lines above counts as a failure, not even those with an unclosed bracket.
    EXPECT_FALSE(BuildFailed);
}

TEST_F(Expansion, AFailingExpressionRecordsTheBuildErrorAndShowsNothing)
{
    // The failed bracket becomes empty text and the rest of the line is kept, so the spaces on
    // both sides of it now stand together. The error is reported through BuildFailed, not as an
    // exception out of ExpandLine.
    EXPECT_EQ(Expand("x [Nothing] y"), "x  y");
    EXPECT_TRUE(BuildFailed);
}

TEST_F(Expansion, DesignDrawingShowsBracketsUnexpanded)
{
    // Mode 0 is design drawing and mode 1 is report output. The same object is drawn in both,
    // which shows that the mode is looked at during the draw and not fixed when the object is
    // made.
    DocumentMode = 0;
    auto memo = NewMemo(0, 0, 200, 20, {"Total: [A]"});
    const Recording r = Record(*memo);
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"Total: [A]"}));

    DocumentMode = 1;
    const Recording output = Record(*memo);
    EXPECT_EQ(Texts(output), (std::vector<std::string>{"Total: 1"}));
}

TEST_F(Expansion, AValueWithALineBreakGivesTwoLines)
{
    // The handler answers for "Two" alone and leaves the value untouched for other names, so the
    // bracket gets its text from here.
    report_->OnUserFunction = [](const std::string& name, const Variant&, const Variant&, const Variant&,
                                 Variant& value) {
        if (name == "Two")
            value = Variant("one\r\ntwo");
    };
    auto memo = NewMemo(0, 0, 200, 100, {"[Two]!"});
    const Recording r = Record(*memo);
    // The recorded message is printed on failure, since BuildFailed alone would not tell which
    // expression went wrong.
    EXPECT_FALSE(BuildFailed) << BuildErrorText;
    EXPECT_EQ(memo->HasLineBreaks, 1);
    // The break is applied after the value is inserted: "[Two]!" first becomes "one", CR LF,
    // "two!", and so the "!" ends up on the second line.
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"one", "two!"}));
}

// --- draw modes ----------------------------------------------------------------

class DrawModes : public Expansion {};

TEST_F(DrawModes, DrawsAfterMeasuringAndContinuingUseTheMeasuredLines)
{
    auto memo = NewMemo(0, 0, 200, 40, {"v[A]"});
    // Measuring expands the memo into DisplayLines and sets MeasuredHeight. The modes tried below
    // depend on what it leaves there.
    Record(*memo, dmMeasure);
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"v1"}));
    // One line of 15 pixels plus a gap of 1 above and 1 below.
    EXPECT_EQ(memo->MeasuredHeight, 17);

    // A changed value is not fetched again after measuring.
    report_->Values->FindValue("A")->FieldName = "2";
    // The two modes that reuse the measured lines come before dmNormal, which expands the memo
    // again and therefore picks up the new value, 2.
    EXPECT_EQ(Texts(Record(*memo, dmAfterMeasure)), (std::vector<std::string>{"v1"}));
    EXPECT_EQ(Texts(Record(*memo, dmContinue)), (std::vector<std::string>{"v1"}));
    EXPECT_EQ(Texts(Record(*memo, dmNormal)), (std::vector<std::string>{"v2"}));
    // Only measuring records the measured height.
    EXPECT_EQ(memo->MeasuredHeight, 17);
}

TEST_F(DrawModes, AHiddenObjectDrawsAndMeasuresNothingInReportOutput)
{
    auto memo = NewMemo(0, 0, 200, 40, {"text"});
    memo->Visible = false;
    // With a fill colour set, a box that was drawn by mistake would show up among the fills, so
    // the empty list further down means something.
    memo->FillColor = clYellow;
    // 33 and 99 are marks that no measuring of this text would give. They tell apart what a hidden
    // object leaves alone, its MeasuredHeight, from what it still resets, the global MemoTextSize.
    memo->MeasuredHeight = 33;
    MemoTextSize = 99;
    Record(*memo, dmMeasure);
    EXPECT_EQ(memo->MeasuredHeight, 33);
    EXPECT_EQ(MemoTextSize, 0);
    const Recording r = Record(*memo, dmNormal);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_TRUE(r.fills.empty());
}

TEST_F(DrawModes, AHiddenObjectIsCrossedOutInDesignDrawing)
{
    DocumentMode = 0;
    auto memo = NewMemo(10, 20, 100, 50, {"text"});
    memo->Visible = false;
    // Recording keeps texts and fills but drops line records, so this test draws on a page of its
    // own and walks the records itself.
    TMetafile page;
    page.SetWidth(794);
    page.SetHeight(1123);
    {
        // The inner block ends the canvas before the bytes of the page are read, because the
        // recording is completed when the canvas is destroyed.
        TMetafileCanvas canvas(page);
        memo->Draw(canvas);
    }
    std::vector<std::pair<TPoint, TPoint>> redLines;
    emf::Enumerate(page.Bytes(), [&](const emf::Record& r, const emf::DcState& state) {
        // A line record holds just its end point; the start is the current position kept in the
        // state. Colours have red in the lowest byte, so 0x0000FF is red.
        if (r.type == emf::EMR_LINETO && state.pen.color == 0x0000FF && state.pen.width == 2)
            redLines.push_back({TPoint{static_cast<int32_t>(state.posX), static_cast<int32_t>(state.posY)},
                                TPoint{r.i32(8), r.i32(12)}});
        return true;
    });
    // The two diagonals of the box: from 10,20 its far corner is 10 + 100 = 110 and 20 + 50 = 70.
    const std::vector<std::pair<TPoint, TPoint>> expected{{{10, 20}, {110, 70}}, {{110, 20}, {10, 70}}};
    EXPECT_EQ(redLines, expected);
}

TEST_F(DrawModes, AnEmptyStretchedTextKeepsItsBoxInProportionToItsBand)
{
    // Stretched, with a height of 40 and a calculated height of 60. This is no real band: the
    // fixture's MemoBandReaders cast the pointer back, so the object may look at its band through
    // those readers alone.
    FakeBand band{true, 40, 60};
    auto memo = NewMemo(5, 10, 100, 20);
    memo->Flags = mfStretched;
    // The object has no text, so the fill is the one trace that shows how large its box was drawn.
    memo->FillColor = clYellow;
    memo->Band = AsBand(band);
    Recording r = Record(*memo, dmAfterMeasure);
    ASSERT_EQ(r.fills.size(), 1u);
    // 60 / 40 x 20.
    EXPECT_EQ(r.fills[0].rect, Rect(5, 10, 105, 40));
    // The larger height applies to the drawing alone. If it stayed in the object, a second draw
    // would stretch 30 to 45.
    EXPECT_EQ(memo->Height, 20);

    // A band of no height gives no proportion: the box as it is.
    band.height = 0;
    // The object points at this same band, so the change reaches it without setting Band again. A
    // height of 0 would otherwise be the divisor of the proportion.
    r = Record(*memo, dmAfterMeasure);
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_EQ(r.fills[0].rect, Rect(5, 10, 105, 30));

    // Not in a stretched band: as it is.
    band = FakeBand{false, 40, 60};
    // The heights again give 60 / 40, so the cleared stretched flag is what keeps the box at 20
    // pixels.
    r = Record(*memo, dmAfterMeasure);
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_EQ(r.fills[0].rect, Rect(5, 10, 105, 30));
}

TEST_F(DrawModes, BlobTextIsShownWithoutExpansion)
{
    TMemDataSet data;
    data.SetName("Data");
    data.AddField("Notes", ftMemo);
    data.AppendRecord({"first\r\nsecond [A]"});
    data.Open();
    AddValue("Notes", "");
    TznValue* notes = report_->Values->FindValue("Notes");
    // AddValue made an expression value; changing its kind and giving it a field turns it into one
    // that reads the memo field of the data set.
    notes->Kind = vkDataField;
    notes->Field = data.FindField("Notes");
    // The report has to announce that it has BLOB values before the memo text is checked for one.
    report_->UsesBlobValues = 1;

    auto memo = NewMemo(0, 0, 200, 100, {"[Notes]"});
    Recording r = Record(*memo);
    // The text from the field is split at its line break, and its "[A]" is printed literally
    // although A is a known value.
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"first", "second [A]"}));

    // A first line that names no BLOB is expanded as usual.
    auto plain = NewMemo(0, 0, 200, 100, {"Total: [A]"});
    r = Record(*plain);
    // UsesBlobValues is still set here, so the flag by itself does not switch expansion off.
    EXPECT_EQ(Texts(r), (std::vector<std::string>{"Total: 1"}));
}

// --- highlight ------------------------------------------------------------------

class Highlight : public Expansion {
protected:
    // The highlight differs from the object's normal look in style, font colour and fill, so a
    // draw shows at once which of the two was used.
    std::unique_ptr<TznMemoView> HighlightedMemo(const std::string& condition)
    {
        auto memo = NewMemo(0, 0, 200, 40, {"text"});
        // Active is stored as -1, the same value a record holds as FFFF.
        memo->HighlightActive = -1;
        // The condition is a bare expression, without the brackets that memo text needs.
        memo->HighlightCondition = condition;
        // In order: font style, font colour (red) and fill colour (yellow).
        memo->Highlight = THighlight{fsBold, 0x0000FF, 0x00FFFF};
        return memo;
    }
};

TEST_F(Highlight, AConditionOfOneDrawsInTheHighlightAndThenRestoresTheLook)
{
    AddValue("Flag", "1");
    auto memo = HighlightedMemo("Flag");
    Recording r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].font.Weight, FW_BOLD);
    EXPECT_EQ(r.texts[0].color, 0x0000FFu);
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_EQ(r.fills[0].color, 0x00FFFFu);
    // The highlight replaces the object's own font and fill during the draw. Were they not put
    // back, the next record would start from the highlighted look.
    EXPECT_EQ(memo->Font.Style(), 0);
    EXPECT_EQ(memo->Font.Color(), clBlack);
    EXPECT_EQ(memo->FillColor, clNone);
    EXPECT_EQ(memo->HighlightActive, -1);

    // The next record does not meet the condition: plain, still active.
    report_->Values->FindValue("Flag")->FieldName = "0";
    r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].font.Weight, FW_NORMAL);
    EXPECT_TRUE(r.fills.empty());
    EXPECT_EQ(memo->HighlightActive, -1);

    report_->Values->FindValue("Flag")->FieldName = "1";
    // Going from 1 to 0 and back to 1 shows that the condition is evaluated anew at each of these
    // draws.
    r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].font.Weight, FW_BOLD);
}

TEST_F(Highlight, AFailingConditionIsABuildErrorAndTheLookStays)
{
    // The missing closing parenthesis makes the evaluation itself fail.
    auto memo = HighlightedMemo("(1");
    // Silver is neither the default fill nor the yellow of the highlight, so the check below can
    // tell "kept" from "reset" and from "highlighted".
    memo->FillColor = clSilver;
    const Recording r = Record(*memo);
    EXPECT_TRUE(BuildFailed);
    EXPECT_THAT(BuildErrorText, HasSubstr(HighlightError));
    // The failure does not stop the draw: the text still appears, in its normal type.
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].font.Weight, FW_NORMAL);
    EXPECT_EQ(memo->Font.Style(), 0);
    EXPECT_EQ(memo->FillColor, clSilver);
    // A failed condition does not switch the highlight off either, so the next draw tries it
    // again.
    EXPECT_EQ(memo->HighlightActive, -1);
}

TEST_F(Highlight, ATextConditionIsAFailedComparison)
{
    // This expression evaluates without trouble; what fails is comparing its text with the number
    // 1, and that gives the same message as a condition that cannot be evaluated.
    auto memo = HighlightedMemo("'abc'");
    Record(*memo);
    EXPECT_TRUE(BuildFailed);
    EXPECT_THAT(BuildErrorText, HasSubstr(HighlightError));
}

TEST_F(Highlight, IsNotUsedInDesignDrawing)
{
    DocumentMode = 0;
    // The condition is met by itself, so design mode is the one thing that keeps the highlight
    // away.
    auto memo = HighlightedMemo("1");
    const Recording r = Record(*memo);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].font.Weight, FW_NORMAL);
}

TEST_F(Highlight, MeasuringUsesTheHighlightFont)
{
    // Bold Arial is wider: a line that just fits in regular type wraps in
    // bold, and the measured height must count both lines.
    const std::string text = "Total amount due";
    TLogFont regular;
    regular.FaceName = "Arial";
    regular.Height = -13;
    TLogFont bold = regular;
    bold.Weight = FW_BOLD;
    const int32_t regularWidth = FontMetricsRegistry::get(regular)->textWidth(text);
    // The box below leaves one spare pixel, so bold has to be wider by more than that or it would
    // not wrap. The assertion stops the test if the font at hand does not meet this.
    ASSERT_GT(FontMetricsRegistry::get(bold)->textWidth(text), regularWidth + 1);

    auto memo = HighlightedMemo("1");
    memo->Font.SetName("Arial");
    memo->Memo.Clear();
    memo->Memo.Add(text);
    // The text in regular type, a gap of 2 on each side and one spare pixel.
    memo->Width = regularWidth + 2 * 2 + 1;
    memo->Flags = mfWordWrap;
    Record(*memo, dmMeasure);
    EXPECT_EQ(memo->DisplayLines.Count(), 2);
    EXPECT_EQ(memo->MeasuredHeight, 2 * 15 + 2);
    // Measuring borrows the highlight font just as drawing does, and has to give it back too.
    EXPECT_EQ(memo->Font.Style(), 0);
    EXPECT_EQ(memo->HighlightActive, -1);

    // With the highlight off the same box holds the text on one line, which shows that the second
    // line came from the bold type and not from a box too narrow anyway.
    memo->HighlightActive = 0;
    Record(*memo, dmMeasure);
    EXPECT_EQ(memo->DisplayLines.Count(), 1);
    EXPECT_EQ(memo->MeasuredHeight, 17);
}

// --- the object ------------------------------------------------------------------

TEST_F(Expansion, ANewTextObjectHasItsDefaults)
{
    TznMemoView memo(report_.get());
    EXPECT_EQ(memo.ObjectType, okMemo);
    EXPECT_EQ(memo.Name, "Memo1");
    EXPECT_EQ(memo.Font.Name(), "Arial");
    EXPECT_EQ(memo.Font.Size(), 10);
    // 10 points at 96 dots per inch are 10 x 96 / 72 = 13.3, rounded to 13. The minus sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(memo.Font.Height(), -13);
    EXPECT_EQ(memo.Font.Color(), clBlack);
    EXPECT_EQ(memo.Font.Style(), 0);
    EXPECT_EQ(memo.Highlight.FontStyle, fsBold);
    EXPECT_EQ(memo.Highlight.FontColor, 0);
    EXPECT_EQ(memo.Highlight.FillColor, 0xFFFFFF);
    EXPECT_EQ(memo.LineHeight, 15);
    EXPECT_EQ(memo.GetLineHeight(), 15);
    EXPECT_EQ(memo.HighlightActive, 0);
    EXPECT_FALSE(memo.IsStretched());
    memo.Flags = mfStretched | mfWordWrap;
    // A second flag is set along with mfStretched, so the check has to test its own bit and not
    // compare the whole word.
    EXPECT_TRUE(memo.IsStretched());
}

TEST_F(Expansion, AssignCopiesTheTextObjectsFields)
{
    // The font and highlight values here differ from the defaults of a new object, so a field that
    // Assign left out would be noticed in the target.
    TznMemoView source(report_.get());
    source.Font.SetName("Courier New");
    source.Font.SetSize(12);
    source.Font.SetStyle(fsItalic | fsUnderline);
    source.Font.SetColor(clRed);
    source.Alignment = maCenter | maBottom;
    source.Highlight = THighlight{fsItalic, clBlue, clLime};
    source.HighlightCondition = "[A] = 1";
    source.HighlightActive = -1;
    source.Memo.Add("line");

    TznMemoView target(report_.get());
    target.Assign(source);
    EXPECT_EQ(target.Font.Name(), "Courier New");
    EXPECT_EQ(target.Font.Size(), 12);
    EXPECT_EQ(target.Font.Style(), fsItalic | fsUnderline);
    EXPECT_EQ(target.Font.Color(), clRed);
    EXPECT_EQ(target.Alignment, maCenter | maBottom);
    EXPECT_EQ(target.Highlight.FontStyle, fsItalic);
    EXPECT_EQ(target.Highlight.FontColor, clBlue);
    EXPECT_EQ(target.Highlight.FillColor, clLime);
    EXPECT_EQ(target.HighlightCondition, "[A] = 1");
    EXPECT_EQ(target.HighlightActive, -1);
    EXPECT_EQ(Lines(target.Memo), (std::vector<std::string>{"line"}));
}

TEST_F(Expansion, BlobTextTakesOneLinePerTextLine)
{
    TMemDataSet data;
    data.AddField("Notes", ftMemo);
    // The text mixes CR LF with a bare LF; both end a line, and the break at the very end adds no
    // empty line.
    data.AppendRecord({"one\r\ntwo\nthree\r\n"});
    data.Open();
    auto memo = NewMemo(0, 0, 100, 20, {"old"});
    memo->LoadFromBlob(*data.FindField("Notes"));
    // The lines go to DisplayLines in place of the memo's own text: "old" does not appear among
    // them.
    EXPECT_EQ(Lines(memo->DisplayLines), (std::vector<std::string>{"one", "two", "three"}));
}

// --- the record --------------------------------------------------------------

// A fixture written as hex, as bytes.
std::vector<uint8_t> Hex(std::string_view text)
{
    const std::string bytes = test::Hex(text);
    return {bytes.begin(), bytes.end()};
}

// A version-29 record: the common part, then the text object's fields.
const char* const Version29Record =
    "0A000000 14000000 C8000000 1E000000" // X 10, Y 20, Width 200, Height 30
    "0200 0F00"                           // Flags word wrap, all frame sides
    "01000000 00000000 0000"              // frame width 1, colour black, style 0
    "FFFFFF1F 2C020000"                   // fill clNone, format $22C
    "0100 0000"                           // format string: one empty line
    "0100 0400 4369616F"                  // memo: "Ciao"
    "01 05 4D656D6F31"                    // visible, name "Memo1"
    "0100 0500 417269616C"                // font "Arial"
    "0A000000"                            // 10 points
    "0300"                                // italic and bold
    "FF000000"                            // red
    "12000000"                            // centre, at the bottom
    "0600 0000FF00 FFFF0000"              // highlight: bold and underline, blue, yellow
    "FFFF"                                // highlight active
    "0100 0300 413D31";                   // condition "A=1"

class Record29 : public MemoFixture {
protected:
    // The base fixture has saved FileVersion by the time this runs and restores it afterwards, so
    // the tests of this class need not reset it.
    Record29() { FileVersion = 29; }
};

TEST_F(Record29, ReadsEveryFieldOfTheRecord)
{
    TMemoryStream stream;
    const std::vector<uint8_t> bytes = Hex(Version29Record);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TznMemoView memo(report_.get());
    memo.LoadFromStream(stream);
    // Ending exactly on the last byte shows that no field was read too wide or too narrow, which
    // the values alone might hide at the end of the record.
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(memo.X, 10);
    EXPECT_EQ(memo.Height, 30);
    EXPECT_EQ(memo.Flags, mfWordWrap);
    EXPECT_EQ(Lines(memo.Memo), (std::vector<std::string>{"Ciao"}));
    EXPECT_EQ(memo.Font.Name(), "Arial");
    EXPECT_EQ(memo.Font.Size(), 10);
    // The stored style bits are 1 for italic, 2 for bold and 4 for underline, so 3 is italic and
    // bold, and the 6 of the highlight is bold and underline.
    EXPECT_EQ(memo.Font.Style(), fsBold | fsItalic);
    EXPECT_EQ(memo.Font.Color(), clRed);
    EXPECT_EQ(memo.Alignment, maCenter | maBottom);
    EXPECT_EQ(memo.Highlight.FontStyle, fsBold | fsUnderline);
    EXPECT_EQ(memo.Highlight.FontColor, clBlue);
    EXPECT_EQ(memo.Highlight.FillColor, clYellow);
    // FFFF is read as a signed 16-bit number.
    EXPECT_EQ(memo.HighlightActive, -1);
    EXPECT_EQ(memo.HighlightCondition, "A=1");
}

TEST_F(Record29, WritesTheRecordByteForByte)
{
    // Fields not set here, such as the name, the frame width and the font size, are written from
    // the defaults of a new object, so the fixture depends on those defaults as well.
    TznMemoView memo(report_.get());
    memo.X = 10;
    memo.Y = 20;
    memo.Width = 200;
    memo.Height = 30;
    memo.Flags = mfWordWrap;
    memo.FrameSides = frAllSides;
    memo.Format = 0x22C;
    memo.Memo.Add("Ciao");
    memo.Font.SetStyle(fsBold | fsItalic | fsStrikeOut); // strike-out is not stored
    memo.Font.SetColor(clRed);
    memo.Alignment = maCenter | maBottom;
    memo.Highlight = THighlight{fsBold | fsUnderline, clBlue, clYellow};
    memo.HighlightActive = -1;
    memo.HighlightCondition = "A=1";
    TMemoryStream stream;
    memo.SaveToStream(stream);
    EXPECT_EQ(stream.Bytes(), Hex(Version29Record));
}

TEST_F(Record29, AFontNameBlockWithoutALineIsAnError)
{
    const std::string record = std::string(Version29Record);
    // The cut is found by the hex text as it is spelled, spaces included. If the fixture is
    // respaced, find matches nothing and the whole record stays in. The added "0000" is a complete
    // block that announces no lines.
    const std::string damaged = record.substr(0, record.find("0100 0500 417269616C")) + "0000";
    const std::vector<uint8_t> bytes = Hex(damaged);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TznMemoView memo(report_.get());
    EXPECT_THROW(memo.LoadFromStream(stream), Exception);
}

TEST_F(Record29, ARecordCutShortKeepsTheFieldsItCouldNotRead)
{
    // Cut after the font size: 57 bytes of common record, 9 of font name, 4 of size.
    std::vector<uint8_t> bytes = Hex(Version29Record);
    // 57 + 9 + 4 = 70, so the font style is the first field that is missing.
    bytes.resize(70);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TznMemoView memo(report_.get());
    // Set before loading, to tell a field that keeps its earlier value from one that the loader
    // clears.
    memo.Alignment = maRight;
    memo.HighlightCondition = "old";
    memo.LoadFromStream(stream);
    EXPECT_EQ(memo.Font.Size(), 10);
    EXPECT_EQ(memo.Font.Style(), 0);
    EXPECT_EQ(memo.Alignment, maRight);
    EXPECT_EQ(memo.Highlight.FontStyle, fsBold);
    EXPECT_EQ(memo.HighlightActive, 0);
    // A block whose count cannot be read has no line.
    EXPECT_EQ(memo.HighlightCondition, "");
}

TEST_F(MemoFixture, Version21RecordsAreWordWrapped)
{
    // Version 21: terminated string lists, no visible flag or name, and
    // coordinates scaled by 1123/1088.
    FileVersion = 21;
    const std::vector<uint8_t> bytes = Hex("00000000 00000000 40040000 20020000" // 0, 0, 1088, 544
                                           "0100 0000"                           // stretched, no sides
                                           "01000000 00000000 0000"
                                           "FFFFFF1F 2C020000"
                                           "00"                                  // format string: none
                                           "4369616F 00"                         // memo "Ciao"
                                           "417269616C 00"                       // font "Arial"
                                           "0A000000 0000 00000000 00000000"
                                           "0200 00000000 FFFFFF00"              // highlight: bold
                                           "0000"
                                           "00");                                // no condition
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    TznMemoView memo(report_.get());
    memo.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(memo.Flags, mfStretched | mfWordWrap);
    // 1088 x 1123 / 1088 is 1123, and 544 x 1123 / 1088 is 561.5, which rounds up to 562.
    EXPECT_EQ(memo.Width, 1123);
    EXPECT_EQ(memo.Height, 562);
    EXPECT_EQ(Lines(memo.Memo), (std::vector<std::string>{"Ciao"}));
    EXPECT_EQ(memo.Font.Name(), "Arial");
    EXPECT_EQ(memo.Highlight.FontStyle, fsBold);
    EXPECT_EQ(memo.HighlightCondition, "");

    // Later versions leave the flags as stored.
    FileVersion = 22;
    // The same bytes are read again from the start under the next version number, so the added
    // word wrap can come from version 21 alone.
    stream.SetPosition(0);
    TznMemoView later(report_.get());
    later.LoadFromStream(stream);
    EXPECT_EQ(later.Flags, mfStretched);
}

} // namespace
} // namespace zn
