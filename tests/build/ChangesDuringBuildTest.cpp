// What an event handler changes while a report is built is seen by the very
// next text: the text itself, a report value's field, data set or kind,
// the data set behind the band's source, the display format and the
// regional settings. Nothing the build keeps from one record to the next
// may hide such a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build/ReportBuildSupport.h"
#include "expr/DisplayFormat.h"
#include "model/Kinds.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/FormatSettings.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::PreparedTexts;
using buildtest::ReportOnForm;

// Three customers walked by a master data band; one text object, whose
// draws the handlers count.
class ChangesDuringBuildTest : public ::testing::Test {
protected:
    ChangesDuringBuildTest() : r(*t.report)
    {
        r.ShowProgress = false;
        customers = DataSet("Clienti", {{"Anna", "Roma", 1.5}, {"Bruno", "Pisa", 2.25}, {"Carla", "Bari", 3.125}});
        suppliers = DataSet("Fornitori", {{"Dario", "Lodi", 10.0}, {"Elena", "Asti", 20.0}, {"Fabio", "Enna", 30.0}});
        source = new TznDBDataSet(t.form);
        source->SetName("Elenco");
        source->SetDataSet(customers);
        t.AddBand(t.Page(0), bkMasterData, 100, 20, 0, "Elenco");
    }

    struct Row {
        std::string name;
        std::string city;
        double amount;
    };

    TMemDataSet* DataSet(const std::string& name, const std::vector<Row>& rows)
    {
        auto* set = new TMemDataSet(t.form);
        set->SetName(name);
        set->AddField("Nome", ftString);
        set->AddField("Citta", ftString);
        set->AddField("Importo", ftFloat);
        for (const Row& row : rows)
            set->AppendRecord({row.name, row.city, row.amount});
        set->Open();
        return set;
    }

    // A report value bound to a field.
    TznValue& FieldValue(const std::string& name, const std::string& dataSet, const std::string& field)
    {
        const int index = r.Values->AddValue();
        r.Values->SetName(index, name);
        TznValue& value = *r.Values->Items(index);
        value.Kind = vkDataField;
        value.DataSetName = dataSet;
        value.FieldName = field;
        return value;
    }

    TznMemoView& Text(const std::string& text) { return t.AddMemo(t.Page(0), 100, 100, text); }

    // Runs `change` once, right after the first record's text was drawn.
    void AfterFirstRecord(TznMemoView& text, std::function<void()> change)
    {
        r.OnDrawedObject = [&text, change, done = false](TznView* view) mutable {
            if (view == &text && !done) {
                done = true;
                change();
            }
        };
    }

    std::string Prepared()
    {
        EXPECT_TRUE(r.Prepare()) << BuildErrorText;
        const std::vector<std::string> pages = PreparedTexts(r);
        return pages.size() == 1 ? pages[0] : "(" + std::to_string(pages.size()) + " pages)";
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
    TMemDataSet* customers = nullptr;
    TMemDataSet* suppliers = nullptr;
    TznDBDataSet* source = nullptr;
};

TEST_F(ChangesDuringBuildTest, ANewTextOfTheObjectIsExpandedAtOnce)
{
    TznMemoView& text = Text("[Nome]");
    AfterFirstRecord(text, [&text] {
        text.Memo.Clear();
        text.Memo.Add("[Citta] ([LINE#])");
    });
    EXPECT_EQ(Prepared(), "Anna|Pisa (2)|Bari (3)");
}

TEST_F(ChangesDuringBuildTest, ATextChangedAndExpandedAgainInsideItsOwnExpansionKeepsBothExpansionsWhole)
{
    // While the first record's text is drawn. The outer expansion goes on
    // with the text it began with and adds its line after the ones the
    // inner expansion made.
    for (const char* name : {"A", "B"})
        r.Values->SetName(r.Values->AddValue(), name);
    TznMemoView& text = t.AddMemo(t.Page(0), 100, 100, "[A] [B]", 0, 200, 40);
    bool drawing = false;
    bool changed = false;
    r.OnDrawObject = [&](TznView* view) { drawing = drawing || view == &text; };
    r.OnGetValue = [&](const std::string& name, Variant& value) {
        value = "<" + name + ">";
        if (name == "A" && drawing && !changed) {
            changed = true;
            text.Memo.Clear();
            text.Memo.Add("x[B]y");
            text.ExpandMemo();
        }
    };
    EXPECT_EQ(Prepared(), "x<B>y|<A> <B>|x<B>y|x<B>y");
}

TEST_F(ChangesDuringBuildTest, AReportValueTakesItsNewFieldAtOnce)
{
    TznValue& value = FieldValue("Cliente", "Form1.Clienti", "Nome");
    TznMemoView& text = Text("[Cliente]");
    AfterFirstRecord(text, [&value] { value.FieldName = "Citta"; });
    EXPECT_EQ(Prepared(), "Anna|Pisa|Bari");
}

TEST_F(ChangesDuringBuildTest, AReportValueTakesItsNewDataSetAtOnce)
{
    // The suppliers are not walked: they stay on their first record.
    TznValue& value = FieldValue("Cliente", "Form1.Clienti", "Nome");
    TznMemoView& text = Text("[Cliente]");
    AfterFirstRecord(text, [&value] { value.DataSetName = "Form1.Fornitori"; });
    EXPECT_EQ(Prepared(), "Anna|Dario|Dario");
}

TEST_F(ChangesDuringBuildTest, AReportValueTakesItsNewKindAtOnce)
{
    TznValue& value = FieldValue("Cliente", "Form1.Clienti", "Nome");
    TznMemoView& text = Text("[Cliente]");
    AfterFirstRecord(text, [&value] {
        value.Kind = vkSpecial;
        value.SpecialIndex = svExpression;
        value.FieldName = "'n. ' + [Citta]";
    });
    EXPECT_EQ(Prepared(), "Anna|n. Pisa|n. Bari");
}

TEST_F(ChangesDuringBuildTest, AnOnGetValueHandlerSetDuringTheBuildAnswersAtOnce)
{
    FieldValue("Cliente", "Form1.Clienti", "Nome");
    TznMemoView& text = Text("[Cliente]");
    AfterFirstRecord(text, [this] {
        r.OnGetValue = [](const std::string& name, Variant& value) { value = "<" + name + ">"; };
    });
    EXPECT_EQ(Prepared(), "Anna|<Cliente>|<Cliente>");
}

TEST_F(ChangesDuringBuildTest, AFieldIsReadFromTheDataSetNowBehindTheBandsSource)
{
    // The walk goes on in the new data set: its second and third records.
    TznMemoView& text = Text("[Nome]");
    AfterFirstRecord(text, [this] { source->SetDataSet(suppliers); });
    EXPECT_EQ(Prepared(), "Anna|Elena|Fabio");
}

TEST_F(ChangesDuringBuildTest, ADataSetMadeAnewInPlaceOfTheWalkedOneIsReadAtOnce)
{
    // Made right after the walked one is freed (so quite likely where it
    // was), with its fields in another order.
    TznMemoView& text = Text("[Nome]");
    AfterFirstRecord(text, [this] {
        delete customers;
        customers = nullptr;
        auto* renewed = new TMemDataSet(t.form);
        renewed->SetName("Clienti");
        renewed->AddField("Importo", ftFloat);
        renewed->AddField("Citta", ftString);
        renewed->AddField("Nome", ftString);
        for (const char* name : {"Gino", "Ilaria", "Luca"})
            renewed->AppendRecord({1.0, "Como", name});
        renewed->Open();
        source->SetDataSet(renewed);
    });
    EXPECT_EQ(Prepared(), "Anna|Ilaria|Luca");
}

TEST_F(ChangesDuringBuildTest, ANewDisplayFormatAppliesAtOnce)
{
    TznMemoView& text = Text("[Importo]");
    text.Format = MakeDisplayFormat(fcNumber, 1, 2, ',');
    AfterFirstRecord(text, [&text] { text.Format = MakeDisplayFormat(fcNumber, 1, 3, '.'); });
    EXPECT_EQ(Prepared(), "1,50|2.250|3.125");
}

TEST_F(ChangesDuringBuildTest, NewRegionalSettingsApplyAtOnce)
{
    FormatSettingsGuard settings;
    TznMemoView& text = Text("[Importo]");
    AfterFirstRecord(text, [] { formatSettings().DecimalSeparator = "."; });
    EXPECT_EQ(Prepared(), "1,5|2.25|3.125");
    EXPECT_EQ(formatSettings().DecimalSeparator, ".");
}

} // namespace
} // namespace zn
