// Field references of report expressions, report objects by name, and the
// small look-up helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/DataSource.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"

namespace zn {
namespace {

TEST(NameLookupTest, StripQuotes)
{
    struct Case {
        const char* name;
        const char* stripped;
    };
    const Case cases[] = {
        {"\"Amount\"", "Amount"}, {"\"\"", ""},          {"\"", ""},
        {"\"Amount", "\"Amount"}, {"Amount\"", "Amount\""}, {"", ""},
        {"A\"m\"", "A\"m\""},     {"\"a\"b\"", "a\"b"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        StripQuotes(name);
        EXPECT_EQ(name, c.stripped) << c.name;
    }
}

TEST(NameLookupTest, FieldBandKindByTheObjectsBand)
{
    const uint8_t expected[] = {
        bkMasterData, bkMasterData, bkMasterData, bkMasterData, bkMasterData, bkMasterData, bkMasterData, // 0-6
        bkDetailData, bkDetailData, bkDetailData,                                                         // 7-9
        bkSubDetailData, bkSubDetailData, bkSubDetailData,                                                // 10-12
        bkNone,                                                                                           // 13
        bkMasterData, bkMasterData, bkMasterData, bkMasterData,                                           // 14-17
        bkTableData, bkTableData, bkTableData,                                                            // 18-20
        bkNone, bkNone,                                                                                   // 21, 22
    };
    for (uint8_t kind = 0; kind < sizeof expected; ++kind)
        EXPECT_EQ(FieldBandKind(kind), expected[kind]) << int(kind);
    EXPECT_EQ(FieldBandKind(255), bkNone);
}

using Found = std::pair<TDataSet*, TField*>;

// Form1 (owner of the report) holds Table1 and a label; Form2 holds Orders.
class FieldReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form1.SetName("Form1");
        Screen().AddForm(&form1);
        form2.SetName("Form2");
        Screen().AddForm(&form2);
        table1 = new TMemDataSet(&form1);
        table1->SetName("Table1");
        table1->AddField("Name", ftString);
        table1->AddField("First.Name", ftString);
        table1->AddField("Amount", ftFloat);
        label = new TComponent(&form1);
        label->SetName("Label1");
        orders = new TMemDataSet(&form2);
        orders->SetName("Orders");
        orders->AddField("Total", ftFloat);
        report = new TznReport(&form1);
    }
    void TearDown() override
    {
        CurrentPage = nullptr;
        CurrentView = nullptr;
        BandDataSource = nullptr;
        delete report;
    }

    // The data set and field a name gives.
    Found Get(const std::string& name)
    {
        TDataSet* dataSet = reinterpret_cast<TDataSet*>(1); // the look-up must set both
        TField* field = reinterpret_cast<TField*>(1);
        GetDataSetAndField(name, dataSet, field);
        return {dataSet, field};
    }
    TField* FieldOf(TDataSet* dataSet, const char* name) { return dataSet->FindField(name); }

    EngineScope engine;
    TComponent form1;
    TComponent form2;
    TMemDataSet* table1 = nullptr;
    TComponent* label = nullptr;
    TMemDataSet* orders = nullptr;
    TznReport* report = nullptr;
};

TEST_F(FieldReferenceTest, DataSetAndFieldOfTheReportsOwner)
{
    EXPECT_EQ(Get("Table1.Name"), Found(table1, FieldOf(table1, "Name")));
    EXPECT_EQ(Get("table1.name"), Found(table1, FieldOf(table1, "Name")));
    // The field name between double quotes may hold a full stop.
    EXPECT_EQ(Get("Table1.\"First.Name\""), Found(table1, FieldOf(table1, "First.Name")));
    EXPECT_EQ(Get("Table1.Missing"), Found(table1, nullptr));
}

TEST_F(FieldReferenceTest, DataSetOfATopLevelForm)
{
    // "Form.DataSet": the data set and no field.
    EXPECT_EQ(Get("Form1.Table1"), Found(table1, nullptr));
    EXPECT_EQ(Get("Form2.Orders"), Found(orders, nullptr));
    // "Form.DataSet.Field", the field quoted or not.
    EXPECT_EQ(Get("Form2.Orders.Total"), Found(orders, FieldOf(orders, "Total")));
    EXPECT_EQ(Get("Form1.Table1.\"First.Name\""), Found(table1, FieldOf(table1, "First.Name")));
    EXPECT_EQ(Get("Form1.Table1.First.Name"), Found(table1, FieldOf(table1, "First.Name")));
}

TEST_F(FieldReferenceTest, NothingFoundGivesNoDataSetAndNoField)
{
    const Found none{nullptr, nullptr};
    EXPECT_EQ(Get("Nothing.Name"), none);
    EXPECT_EQ(Get("Form3.Orders.Total"), none);
    EXPECT_EQ(Get("Form1.Missing.Name"), none);
    EXPECT_EQ(Get("Orders.Total"), none); // not the report owner's
    EXPECT_EQ(BuildFailed, 0);
}

TEST_F(FieldReferenceTest, AComponentThatIsNoDataSetIsATypeError)
{
    EXPECT_THROW(Get("Label1.Caption"), Exception);
    EXPECT_THROW(Get("Form1.Label1.Caption"), Exception);
    EXPECT_THROW(Get("Form1.Label1"), Exception);
}

TEST_F(FieldReferenceTest, APlainNameIsAFieldOfTheObjectsDataBand)
{
    // The run-time bands stand in for the build: their data sources by band.
    static TznDataset* detailSource = nullptr;
    TznDBDataSet bound;
    bound.SetDataSet(table1);
    TznDataset plain;
    detailSource = &bound;
    BandDataSource = [](const TznBand&) { return detailSource; };
    int bandStandIn = 0; // never looked into, only handed to BandDataSource
    TznBand* band = reinterpret_cast<TznBand*>(&bandStandIn);

    TznPage* page = report->Pages->Items(0);
    page->Bands[bkDetailData] = band;
    TznView view(report);
    view.ParentBandKind = bkDetailFooter;

    const Found none{nullptr, nullptr};
    // Outside a build nothing is found.
    EXPECT_EQ(Get("\"Amount\""), none);
    CurrentPage = page;
    EXPECT_EQ(Get("\"Amount\""), none); // no current object yet
    CurrentView = &view;
    EXPECT_EQ(Get("\"Amount\""), Found(table1, FieldOf(table1, "Amount")));
    EXPECT_EQ(Get("Amount"), Found(table1, FieldOf(table1, "Amount")));
    // A quoted name is a field name, even with a full stop in it.
    EXPECT_EQ(Get("\"First.Name\""), Found(table1, FieldOf(table1, "First.Name")));
    EXPECT_EQ(Get("Nope"), Found(table1, nullptr));

    // An overlay band has no data band, not even the band of the objects
    // outside every band; a master band has none on this page.
    page->Bands[bkNone] = band;
    view.ParentBandKind = bkOverlay;
    EXPECT_EQ(Get("\"Amount\""), none);
    view.ParentBandKind = bkNone;
    EXPECT_EQ(Get("\"Amount\""), none);
    page->Bands[bkNone] = nullptr;
    view.ParentBandKind = bkMasterHeader;
    EXPECT_EQ(Get("\"Amount\""), none);

    // A plain data source gives no data set.
    view.ParentBandKind = bkDetailData;
    detailSource = &plain;
    EXPECT_EQ(Get("Amount"), none);
    // Nor does a bound source without its data set, which notes why.
    TznDBDataSet unbound;
    unbound.SetName("Sorgente");
    detailSource = &unbound;
    EXPECT_EQ(Get("Amount"), none);
    EXPECT_EQ(unbound.LastError, "Dataset non assegnato: Sorgente");
    page->Bands[bkDetailData] = nullptr;
}

class ObjectByNameTest : public ::testing::Test {
protected:
    TznView* Place(const std::string& name, int page)
    {
        auto* view = new TznView(&report);
        view->SetName(name);
        report.Pages->Items(page)->AddObject(view);
        return view;
    }

    EngineScope engine;
    TznReport report;
};

TEST_F(ObjectByNameTest, FirstMatchOverThePagesInOrderCaseIgnored)
{
    report.Pages->AddPage();
    TznView* total1 = Place("Totale", 1);
    TznView* other = Place("Altro", 0);
    TznView* total0 = Place("TOTALE", 0);
    EXPECT_EQ(FindObjectByName(&report, "totale", nullptr), total0);
    EXPECT_EQ(FindObjectByName(&report, "totale", total0), total1);
    EXPECT_EQ(FindObjectByName(&report, "altro", other), nullptr);
    EXPECT_EQ(FindObjectByName(&report, "Manca", nullptr), nullptr);
    EXPECT_EQ(FindObjectByName(nullptr, "Totale", nullptr), nullptr);
    // Only the first 255 characters of the name asked for count.
    TznView* longName = Place(std::string(255, 'n'), 1);
    EXPECT_EQ(FindObjectByName(&report, std::string(300, 'N'), nullptr), longName);
}

TEST(NameLookupTest, FileDateOfAMissingFileIsZero)
{
    EXPECT_EQ(GetFileDateTime("/nonexistent-folder/none.znf"), 0.0);
}

TEST(NameLookupTest, RecordCountAsTheDataSetReportsIt)
{
    TMemDataSet dataSet;
    dataSet.AddField("N", ftInteger);
    for (int i = 0; i < 3; ++i)
        dataSet.AppendRecord({Variant(i)});
    dataSet.Open();
    EXPECT_EQ(DataSetRecordCount(&dataSet), 3);
    EXPECT_EQ(DataSetRecordCount(nullptr), 0);
    dataSet.Close();
    EXPECT_THROW(DataSetRecordCount(&dataSet), Exception);
}

} // namespace
} // namespace zn
