// The text of bracketed expressions as a report builds it, and BLOB fields
// named by an object's first line.
#include "expr/DisplayFormat.h"
#include "model/Report.h"

#include "expr/VariantPrinter.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Report.h"
#include "model/Values.h"
#include "model/View.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/FormatSettings.h"
#include "platform/StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zn {
namespace {

using ::testing::HasSubstr;

// An object that records the field it is given.
class BlobView : public TznView {
public:
    explicit BlobView(TznReport* report) : TznView(report) {}
    void LoadFromBlob(TField& field) override { loaded = &field; }
    // Stays null until FetchBlobField hands over a field. A test that fetches twice must set it
    // back to null in between, or the first pointer would hide a missing second call.
    TField* loaded = nullptr;
};

// A report on the data module "Form1", which owns the data set "Orders".
class FormattedValueTest : public ::testing::Test {
protected:
    // Builds an open data set with one record. Note and Photo are the BLOB fields, Amount and
    // Lines serve as fields that must not be loaded as BLOBs, and Lines also holds the CR LF that
    // the line-break test needs.
    FormattedValueTest()
    {
        form_.SetName("Form1");
        orders_ = new TMemDataSet(&form_);
        orders_->SetName("Orders");
        orders_->AddField("Amount", ftInteger);
        orders_->AddField("Note", ftMemo);
        orders_->AddField("Photo", ftGraphic);
        orders_->AddField("Lines", ftString);
        orders_->AppendRecord({12, "nota", "GIF89a", "uno\r\ndue"});
        orders_->Open();
        report_ = new TznReport(&form_);
        report_->SetName("Report1");
        view_ = new BlobView(report_);
    }

    // The form does not own the view. A destructor's body runs before the members are destroyed,
    // so view_ goes while its report still exists.
    ~FormattedValueTest() override { delete view_; }

    // The engine state is global, so each test starts without a build error, without a band and
    // with a null current value; view_ becomes the object whose Format applies.
    void SetUp() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
        BuildingReport = nullptr;
        CurrentBand = nullptr;
        CollectBand = nullptr;
        CurrentValue = Variant::Null();
        CurrentView = view_;
    }

    // Clears the pointers to objects that are about to go: CurrentView would otherwise outlive
    // view_, and CollectBand would point at a local variable of the pre-pass test.
    void TearDown() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
        CollectBand = nullptr;
        CurrentView = nullptr;
    }

    // The marker passed in as the result lets a test tell a call that wrote nothing ("unchanged")
    // from one that wrote an empty text.
    std::string Shown(const std::string& text, std::string result = "unchanged")
    {
        report_->GetFormattedValue(text, result);
        return result;
    }

    // Returns a reference to the report's own value, so that a test can go on to bind a field to
    // it.
    TznValue& AddValue(const std::string& name, TValueKind kind)
    {
        const int index = report_->Values->AddValue();
        report_->Values->SetName(index, name);
        TznValue& value = *report_->Values->Items(index);
        value.Kind = kind;
        return value;
    }

    // Declared first and so destroyed last: the form, with the report and data set it owns, goes
    // while the engine scope still exists.
    EngineScope engine_;
    FormatSettingsGuard settings_;
    TDataModule form_;
    TMemDataSet* orders_ = nullptr; // owned by form_
    TznReport* report_ = nullptr;   // owned by form_
    BlobView* view_ = nullptr;
};

TEST_F(FormattedValueTest, FormatsTheValueByTheObjectsDisplayFormat)
{
    // The two decimals in the word have no effect in the text category: PI keeps its 14 decimals.
    view_->Format = MakeDisplayFormat(fcText, 0, 2, ',');
    EXPECT_EQ(Shown("PI"), "3,14159265358979");
    EXPECT_EQ(Shown("Orders.Amount"), "12");
    view_->Format = MakeDisplayFormat(fcNumber, 3, 2, ',');
    EXPECT_EQ(Shown("1234.5"), "1.234,50");
    // 12 * 100 = 1200, written with grouping and two fixed decimals by the format set above.
    EXPECT_EQ(Shown("[Orders.Amount] * 100"), "1.200,00");
}

TEST_F(FormattedValueTest, KeepsTheUnformattedValueAsTheCurrentValue)
{
    view_->Format = MakeDisplayFormat(fcNumber, 1, 2, ',');
    EXPECT_EQ(Shown("7 / 2"), "3,50");
    EXPECT_EQ(CurrentValue, Variant(3.5));
    view_->Format = MakeDisplayFormat(fcText, 0, 2, ',');
    // VALUE reads what the previous call left behind: 3.5 * 2 = 7. The kept value is the number,
    // not the text "3,50".
    EXPECT_EQ(Shown("VALUE * 2"), "7");
}

TEST_F(FormattedValueTest, ThePrePassGivesThePlainTextAndLeavesTheCurrentValue)
{
    int band = 0;
    // A non-null CollectBand is enough to select the pre-pass. It holds the address of an int, so
    // this path must not dereference it.
    CollectBand = reinterpret_cast<TznBand*>(&band);
    CurrentValue = Variant(1);
    view_->Format = MakeDisplayFormat(fcNumber, 1, 2, ',');
    // The object's format would give "1234,50"; the missing zero shows that it was not applied.
    EXPECT_EQ(Shown("1234.5"), "1234,5");
    EXPECT_EQ(CurrentValue, Variant(1));
}

TEST_F(FormattedValueTest, AValueWithALineBreakMarksTheTextObject)
{
    TznMemoView memo(report_);
    memo.Format = MakeDisplayFormat(fcText, 0, 2, ',');
    CurrentView = &memo;
    // Two copies of ' due' join without a line break, so the flag has to stay 0.
    EXPECT_EQ(Shown("'uno' + FILLSTR(2, ' due')"), "uno due due");
    EXPECT_EQ(memo.HasLineBreaks, 0);
    EXPECT_EQ(Shown("Orders.Lines"), "uno\r\ndue");
    EXPECT_EQ(memo.HasLineBreaks, 1);
    // memo is a local that goes out of scope before TearDown runs, so the global pointer is
    // cleared here.
    CurrentView = nullptr;
}

TEST_F(FormattedValueTest, WithoutACurrentObjectTheValueShowsAsPlainText)
{
    CurrentView = nullptr;
    EXPECT_EQ(Shown("1234.5"), "1234,5");
}

TEST_F(FormattedValueTest, AfterABuildErrorNothingHappens)
{
    BuildFailed = 1;
    CurrentValue = Variant(1);
    EXPECT_EQ(Shown("PI"), "unchanged");
    EXPECT_EQ(CurrentValue, Variant(1));
}

TEST_F(FormattedValueTest, AFailingFunctionRecordsItsErrorAndLeavesTheResult)
{
    EXPECT_EQ(Shown("SQRT(-1)"), "unchanged");
    // The message starts with a carriage return and quotes the argument. The next check keeps it
    // apart from the evaluator's own messages, which are recorded with the prefix "Errore. ".
    EXPECT_THAT(BuildErrorText, HasSubstr("\rTipi di parametri errati nella funzione: SQRT (-1)"));
    EXPECT_THAT(BuildErrorText, ::testing::Not(HasSubstr("Errore. ")));
}

TEST_F(FormattedValueTest, AWrongArgumentCountRecordsTheCountError)
{
    EXPECT_EQ(Shown("STR(1, 2)"), "unchanged");
    EXPECT_THAT(BuildErrorText, HasSubstr("\rE' stato inserito un numero di parametri errato per la funzione : STR"));
}

TEST_F(FormattedValueTest, AnUnknownNameRecordsTheEvaluatorsMessage)
{
    CurrentValue = Variant(1);
    EXPECT_EQ(Shown("Manca + 1"), "unchanged");
    EXPECT_THAT(BuildErrorText, HasSubstr("\rErrore. Identificatore sconosciuto: Manca + 1"));
    EXPECT_EQ(CurrentValue, Variant(1));
}

// --- BLOB fields ---

TEST_F(FormattedValueTest, ABlobFieldNamedByTheFirstLineIsLoaded)
{
    report_->UsesBlobValues = 1;
    TStringList lines;
    lines.Add("[Orders.Note]");
    report_->FetchBlobField(lines, *view_);
    EXPECT_EQ(view_->loaded, orders_->FindField("Note"));

    view_->loaded = nullptr;
    lines.Clear();
    // The name ends at the closing bracket; text after it on the same line does not prevent the
    // load.
    lines.Add("[Orders.Photo] and more");
    report_->FetchBlobField(lines, *view_);
    EXPECT_EQ(view_->loaded, orders_->FindField("Photo"));
}

TEST_F(FormattedValueTest, AReportValueGivesItsBoundField)
{
    report_->UsesBlobValues = 1;
    TznValue& note = AddValue("Nota", vkDataField);
    note.Field = orders_->FindField("Note");
    TStringList lines;
    // Differs in case from the value's name "Nota", and the data set has no field of that name, so
    // a match must come from the report value.
    lines.Add("[NOTA]");
    report_->FetchBlobField(lines, *view_);
    EXPECT_EQ(view_->loaded, note.Field);
}

TEST_F(FormattedValueTest, AReportValueOfAnotherKindHidesTheField)
{
    report_->UsesBlobValues = 1;
    // The value has the same name as an existing BLOB field. It is found first, and as its kind is
    // not vkDataField there is no falling back to the data set.
    AddValue("Orders.Note", vkSpecial);
    TStringList lines;
    lines.Add("[Orders.Note]");
    report_->FetchBlobField(lines, *view_);
    EXPECT_EQ(view_->loaded, nullptr);
}

TEST_F(FormattedValueTest, NothingIsLoadedWithoutABlobOrWithoutBlobValues)
{
    TStringList lines;
    lines.Add("[Orders.Note]");
    report_->FetchBlobField(lines, *view_); // the report binds no BLOB field
    EXPECT_EQ(view_->loaded, nullptr);

    report_->UsesBlobValues = 1;
    // In turn: an integer field, a string field, a name without brackets, an empty name, and two
    // names whose bracket is not closed.
    for (const char* first : {"[Orders.Amount]", "[Orders.Lines]", "Orders.Note", "[]", "[Orders.Note", "[x"}) {
        lines.Clear();
        lines.Add(first);
        report_->FetchBlobField(lines, *view_);
        EXPECT_EQ(view_->loaded, nullptr) << first;
    }
    lines.Clear();
    // An empty list has no first line to read and must be accepted as well.
    report_->FetchBlobField(lines, *view_);
    EXPECT_EQ(view_->loaded, nullptr);
}

} // namespace
} // namespace zn
