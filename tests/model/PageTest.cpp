/*
 * Exercises a list of report pages: the measures a page starts with, how it takes its paper from
 * the printer settings, the errors for a wrong index, and what goes when a page is deleted. The
 * fixture fills the pages with tracked views whose destructors count their names in a map reached
 * through a file-wide pointer. Comparing that map with the expected names shows which objects a
 * deletion freed and that each was freed once. The tests of refused paper install a printer that
 * rejects a paper code and raise the print job flag around the page's construction.
 */
#include "model/Page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EngineScope.h"
#include "model/View.h"
#include "platform/Exception.h"

namespace zn {

namespace {

// Objects that log their destruction, to see what a deletion frees (and
// that nothing is freed twice).
std::map<std::string, int>* freedLog = nullptr;

class TrackedView : public TznView {
public:
    explicit TrackedView(const std::string& name) : TznView(nullptr) { SetName(name); }
    ~TrackedView() override
    {
        // The name is still readable here, because the base part that holds it is destroyed
        // afterwards.
        if (freedLog)
            ++(*freedLog)[Name];
    }
};

class TrackedSubReport : public TznSubReportView {
public:
    TrackedSubReport(TznReport* report, const std::string& name, int32_t subPage) : TznSubReportView(report)
    {
        SetName(name);
        SubPage = subPage;
    }
    ~TrackedSubReport() override
    {
        if (freedLog)
            ++(*freedLog)[Name];
    }
};

class PagesTest : public ::testing::Test {
protected:
    PagesTest() { freedLog = &freed; }
    // Runs before the members are destroyed, so the views still in `pages` find no log and count
    // nothing.
    ~PagesTest() override { freedLog = nullptr; }

    // The page takes ownership of the new object. Both page numbers are zero-based; the one shown
    // isn't checked here.
    TrackedSubReport* AddSub(int page, const std::string& name, int32_t subPage)
    {
        auto* sub = new TrackedSubReport(nullptr, name, subPage);
        pages.Items(page)->AddObject(sub);
        return sub;
    }
    void AddPlain(int page, const std::string& name) { pages.Items(page)->AddObject(new TrackedView(name)); }
    std::string Names(int page) const
    {
        std::string names;
        for (TznView* view : pages.Items(page)->Objects)
            names += (names.empty() ? "" : " ") + view->Name;
        return names;
    }

    EngineScope engine;
    std::map<std::string, int> freed;
    TznPages pages{nullptr};
};

// Fails its device settings for one paper code.
class RefusingPrinter : public TPrinterDevice {
public:
    explicit RefusingPrinter(int32_t refused) : refused_(refused) {}
    bool GetDeviceMode(TDeviceMode& mode) override
    {
        mode.Fields = DM_PAPERSIZE | DM_ORIENTATION;
        return true;
    }
    void SetDeviceMode(const TDeviceMode& mode) override
    {
        // A negative code refuses every paper, so the custom size fails as well; a code such as 9
        // refuses that paper alone.
        if (refused_ < 0 || mode.PaperSize == refused_)
            throw Exception("carta non disponibile");
    }

private:
    int32_t refused_;
};

} // namespace

TEST_F(PagesTest, NewPageIsEmptyA4WithDefaults)
{
    TznPage* page = pages.AddPage();
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->PaperHeight, 2970);
    EXPECT_EQ(page->Orientation, 0);
    EXPECT_EQ(page->MarginLeft, 38);
    EXPECT_EQ(page->MarginTop, 38);
    EXPECT_EQ(page->MarginRight, 38);
    EXPECT_EQ(page->MarginBottom, 57);
    EXPECT_EQ(page->ScaleX, 100);
    EXPECT_EQ(page->ScaleY, 100);
    EXPECT_EQ(page->PrintHeaderOnFirstPage, -1);
    EXPECT_EQ(page->PrintFooterOnLastPage, -1);
    EXPECT_EQ(page->RepeatTableHeader, 0);
    EXPECT_EQ(page->AppendToPrevious, 0);
    EXPECT_EQ(page->ColumnCount, 0);
    // 210 mm at 96 dots per inch are 793.7 pixels and 297 mm are 1122.5; both are cut, not
    // rounded. The printable area is 36 pixels less each way.
    EXPECT_EQ(page->Metrics.Width, 793);
    EXPECT_EQ(page->Metrics.Height, 1122);
    EXPECT_EQ(page->Metrics.PrintableWidth, 757);
    EXPECT_EQ(page->Metrics.PrintableHeight, 1086);
    EXPECT_TRUE(page->Objects.empty());
    for (TznBand* band : page->Bands)
        EXPECT_EQ(band, nullptr);
}

TEST_F(PagesTest, ApplyPaperTakesBackWhatTheSettingsAccepted)
{
    TznPage* page = pages.AddPage();
    // Sizes of 0 leave the measures to paper 9; orientation 1 gives them swapped, 2970 wide by
    // 2100 high.
    page->ApplyPaper(9, 0, 0, 1);
    EXPECT_EQ(page->PaperWidth, 2970);
    EXPECT_EQ(page->PaperHeight, 2100);
    EXPECT_EQ(page->Orientation, 1);
    EXPECT_EQ(page->Metrics.Width, 1122);
    EXPECT_EQ(page->Metrics.Height, 793);
    // Code 256 takes the measures as passed, and orientation 0 leaves a width above the height
    // alone.
    page->ApplyPaper(256, 1500, 1000, 0);
    EXPECT_EQ(page->PaperSize, 256);
    EXPECT_EQ(page->PaperWidth, 1500);
    EXPECT_EQ(page->PaperHeight, 1000);
}

TEST_F(PagesTest, RefusedPaperIsRetriedAsCustomSize)
{
    RefusingPrinter printer(9);
    PrinterSettings->SetPrinter(&printer);
    PrintJobActive = 1;
    TznPage page(9, 2100, 2970, 1);
    PrintJobActive = 0;
    // The printer refuses 9 but takes 256, and the custom size keeps 2100 x 2970 unswapped
    // although the orientation is 1.
    EXPECT_EQ(page.PaperSize, 256);
    EXPECT_EQ(page.PaperWidth, 2100);
    EXPECT_EQ(page.PaperHeight, 2970);
    EXPECT_EQ(page.Orientation, 1);
}

TEST_F(PagesTest, CustomSizeRefusedTooReachesTheCaller)
{
    RefusingPrinter printer(-1);
    PrinterSettings->SetPrinter(&printer);
    PrintJobActive = 1;
    EXPECT_THROW(TznPage(9, 2100, 2970, 0), Exception);
    PrintJobActive = 0;
}

TEST_F(PagesTest, ItemsOutsideTheListRaise)
{
    pages.AddPage();
    // The same index error as every other list of the program.
    try {
        pages.Items(1);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (1)");
    }
    EXPECT_THROW(pages.Items(-1), Exception);
    EXPECT_THROW(pages.DeletePage(1), Exception);
    EXPECT_EQ(pages.Count(), 1);
}

TEST_F(PagesTest, DeletePageRenumbersTheSubReportsOfTheOtherPages)
{
    for (int i = 0; i < 4; ++i)
        pages.AddPage();
    TznPage* p0 = pages.Items(0);
    TznPage* p2 = pages.Items(2);
    TznPage* p3 = pages.Items(3);
    AddSub(0, "A", 1);
    TrackedSubReport* b = AddSub(0, "B", 3);
    AddPlain(0, "V0");
    AddPlain(1, "V1");
    // C and C2 both show page 1 and stand on either side of D, so dropping objects while walking
    // the list must not skip one.
    AddSub(2, "C", 1);
    TrackedSubReport* d = AddSub(2, "D", 0);
    AddSub(2, "C2", 1);
    TrackedSubReport* e = AddSub(3, "E", 2);

    pages.DeletePage(1);

    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.Items(0), p0);
    EXPECT_EQ(pages.Items(1), p2);
    EXPECT_EQ(pages.Items(2), p3);
    EXPECT_EQ(Names(0), "B V0");
    EXPECT_EQ(Names(1), "D");
    EXPECT_EQ(Names(2), "E");
    // Only indexes above the deleted 1 drop by one: 3 becomes 2 and 2 becomes 1, while 0 stays.
    EXPECT_EQ(b->SubPage, 2);
    EXPECT_EQ(d->SubPage, 0);
    EXPECT_EQ(e->SubPage, 1);
    EXPECT_EQ(freed, (std::map<std::string, int>{{"A", 1}, {"C", 1}, {"C2", 1}, {"V1", 1}}));
}

TEST_F(PagesTest, DeletedPageTakesThePagesItsSubReportsShow)
{
    for (int i = 0; i < 5; ++i)
        pages.AddPage();
    AddSub(1, "F", 3);      // page 1 shows page 3
    AddSub(1, "Self", 1);   // a damaged file: a page showing itself
    AddPlain(3, "V3");
    AddSub(0, "G", 3);      // also shows page 3: goes with it
    TrackedSubReport* h = AddSub(0, "H", 4);
    TrackedSubReport* k = AddSub(4, "K", 2);

    pages.DeletePage(1);

    // Pages 1 and 3 went; 0, 2 and 4 stay as 0, 1 and 2.
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(Names(0), "H");
    // Both deleted pages lie below 4, so it drops by two; only page 1 lies below K's 2, which
    // becomes 1.
    EXPECT_EQ(h->SubPage, 2);
    EXPECT_EQ(k->SubPage, 1);
    // One each, although page 1 also shows itself and page 3 is shown by two sub-reports.
    EXPECT_EQ(freed, (std::map<std::string, int>{{"F", 1}, {"G", 1}, {"Self", 1}, {"V3", 1}}));
}

TEST_F(PagesTest, PageFreesItsObjectsLastFirst)
{
    std::string order;
    struct OrderedView : TznView {
        OrderedView(std::string* log, char id) : TznView(nullptr), log_(log), id_(id) {}
        ~OrderedView() override { *log_ += id_; }
        std::string* log_;
        char id_;
    };
    {
        TznPage page(9, 0, 0, 0);
        page.AddObject(new OrderedView(&order, 'a'));
        page.AddObject(new OrderedView(&order, 'b'));
        page.AddObject(new OrderedView(&order, 'c'));
    }
    EXPECT_EQ(order, "cba");
}

} // namespace zn
