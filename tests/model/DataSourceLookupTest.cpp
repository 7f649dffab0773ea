// Data sources in the report's list, and the data-set components that
// declarations and values name.
#include <gtest/gtest.h>

#include <string>

#include "model/DataSource.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/NameLookup.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"

namespace zn {
namespace {

// Needs the engine running before the report is built. A constructed report becomes CurrentReport,
// and a freed source is taken out of that report's list, so the assertion on CurrentReport must
// hold before the deletions mean anything.
TEST(DataSourceLookupTest, AFreedSourceLeavesTheCurrentReportsList)
{
    EngineScope engine;
    TznReport report;
    ASSERT_EQ(CurrentReport, &report);
    auto* a = new TznDataset();
    a->SetName("Alfa");
    auto* b = new TznDBDataSet();
    b->SetName("Beta");
    report.DataSets->AddObject("Alfa", a);
    report.DataSets->AddObject("Beta", b);

    // The later entry goes first, so Alfa must still be found at index 0 with its name untouched.
    delete b;
    ASSERT_EQ(report.DataSets->Count(), 1);
    EXPECT_EQ(report.DataSets->Strings(0), "Alfa");
    delete a;
    EXPECT_EQ(report.DataSets->Count(), 0);
}

// Members are built in declaration order and destroyed in reverse, so the engine is running before
// form1 exists and ends after it is gone. The form owns orders and label, which is why TearDown
// deletes neither.
class DataSetLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form1.SetName("Form1");
        Screen().AddForm(&form1);
        orders = new TMemDataSet(&form1);
        orders->SetName("Orders");
        label = new TComponent(&form1);
        label->SetName("Label1");
        // Build errors are global and only the first one is kept while BuildFailed is set, so a
        // leftover from another test would hide the error expected here.
        BuildFailed = 0;
        BuildErrorText.clear();
    }
    void TearDown() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
    }

    EngineScope engine;
    TComponent form1;
    TMemDataSet* orders = nullptr;
    TComponent* label = nullptr;
};

TEST_F(DataSetLookupTest, ComponentByPathLooksAtFormsThenDataModules)
{
    EXPECT_EQ(FindComponentByPath("form1.orders"), orders);
    EXPECT_EQ(FindComponentByPath("FORM1.ORDERS"), orders);
    EXPECT_EQ(FindComponentByPath("Form1.Missing"), nullptr);
    EXPECT_EQ(FindComponentByPath("Form2.Orders"), nullptr);
    EXPECT_EQ(FindComponentByPath("Orders"), nullptr); // no form has an empty name

    TDataModule dm;
    dm.SetName("DM");
    auto* customers = new TMemDataSet(&dm);
    customers->SetName("Customers");
    EXPECT_EQ(FindComponentByPath("DM.customers"), customers);

    // A form of that name wins over the data module.
    TComponent formDM;
    formDM.SetName("DM");
    // Both the form and the module now answer to DM and both hold a Customers, so only the search
    // order decides which one is returned.
    Screen().AddForm(&formDM);
    auto* onForm = new TComponent(&formDM);
    onForm->SetName("Customers");
    EXPECT_EQ(FindComponentByPath("DM.Customers"), onForm);
}

TEST_F(DataSetLookupTest, ComponentByPathFindsTheLastDataModuleOwnedByAForm)
{
    // Data modules placed on forms, not listed on the screen themselves.
    TComponent form2;
    form2.SetName("Form2");
    Screen().AddForm(&form2);
    auto* first = new TDataModule(&form1);
    first->SetName("Data");
    // Taking the module off the screen's list leaves its owner form as the only way to reach it.
    Screen().RemoveDataModule(first);
    auto* second = new TDataModule(&form2);
    second->SetName("DATA");
    Screen().RemoveDataModule(second);
    auto* inFirst = new TComponent(first);
    inFirst->SetName("Table");
    auto* inSecond = new TComponent(second);
    inSecond->SetName("Table");
    // The two module names differ only in case, so both match. form2 was added to the screen after
    // form1, so its module is the last match and wins.
    EXPECT_EQ(FindComponentByPath("data.table"), inSecond);
}

TEST_F(DataSetLookupTest, DataSetByName)
{
    EXPECT_EQ(FindDataSetByName("Form1.Orders"), orders);
    EXPECT_EQ(FindDataSetByName("form1.orders"), orders);
    EXPECT_EQ(BuildFailed, 0);

    // Without a full stop: a component of the report's owner.
    {
        // This report has no owner to search, so the name is not found. The flags are cleared
        // afterwards so that the later check for 0 judges only the lookups that should succeed.
        TznReport unowned;
        EXPECT_EQ(FindDataSetByName("Orders"), nullptr);
        BuildFailed = 0;
        BuildErrorText.clear();
    }
    // The new report is owned by form1, so a bare name is now looked up among that form's
    // components.
    auto* report = new TznReport(&form1);
    EXPECT_EQ(FindDataSetByName("Orders"), orders);
    EXPECT_EQ(BuildFailed, 0);

    // Label1 exists but is no data set. That raises a typecast exception, whereas a name that is
    // not found returns null and records a build error.
    try {
        FindDataSetByName("Label1");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Invalid class typecast");
    }
    EXPECT_THROW(FindDataSetByName("Form1.Label1"), Exception);
    delete report;
}

TEST_F(DataSetLookupTest, DataSetNotFoundIsABuildError)
{
    EXPECT_EQ(FindDataSetByName("Form1.Ordini"), nullptr);
    EXPECT_EQ(BuildFailed, 1);
    // Searches for the line instead of comparing the whole text, because a heading comes before it
    // and a page line after it.
    EXPECT_NE(BuildErrorText.find("\rNon è stato trovato il znDataset: Form1.Ordini"), std::string::npos)
        << BuildErrorText;
}

} // namespace
} // namespace zn
