// The name index behind default object names: it must give the names that
// the search over every object of every page gives, whatever happens to
// the objects, their names and their pages in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/EngineScope.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "model/ViewNameIndex.h"
#include "platform/Exception.h"

namespace zn {
namespace {

// These tests drive the name index at two levels. One test feeds names straight into
// TViewNameIndex and asks for counts and first free numbers. The others build reports, place,
// rename, move and delete objects and pages, and ask FirstFreeViewName what a new object would be
// called. The last test repeats this at random and compares each answer with SearchedName, the
// slow search that serves as the reference. NamedView lets a test choose the class name from which
// an object's default name is derived.
class NamedView : public TznView {
public:
    NamedView(TznReport* report, std::string_view className) : TznView(report, className) {}
};

// The rule itself: count up from 1 until no other object has the candidate.
std::string SearchedName(const TznReport* report, std::string_view className, const TznView* exclude)
{
    // The loop ends only by returning: with "Memo1" and "Memo2" taken, the third round returns
    // "Memo3". A report holds finitely many objects, so a free number is reached.
    for (int64_t n = 1;; ++n) {
        std::string candidate = DefaultViewName(className, n);
        if (!FindObjectByName(report, candidate, exclude))
            return candidate;
    }
}

TEST(ViewNameIndexTest, CountsIgnoreCaseAndAFreedNumberIsFoundAgain)
{
    TViewNameIndex index;
    // "Memo03" is there as a near miss: the number 3 is written "3", so it is "memo3" that takes
    // it. Numbers 1 to 3 are taken and 4 is the first free one.
    for (const char* name : {"Memo1", "MEMO2", "memo3", "Memo03"})
        index.Add(name);
    EXPECT_EQ(index.Count("mEmO2"), 1);
    EXPECT_EQ(index.FirstFreeNumber("Memo", nullptr), 4);
    // The entry was added as "MEMO2", so removal has to ignore case just as counting does.
    index.Remove("Memo2");
    EXPECT_EQ(index.Count("Memo2"), 0);
    EXPECT_EQ(index.FirstFreeNumber("memo", nullptr), 2);
    // Two adds under one name and one removal leave a count of 1. An index that kept a plain set
    // of names would wrongly free the number 2 here.
    index.Add("memo2");
    index.Add("Memo2");
    index.Remove("MEMO2");
    EXPECT_EQ(index.FirstFreeNumber("Memo", nullptr), 4); // one "Memo2" is still there

    // One name can be a candidate of two prefixes: "AB12" is AB 12 and AB1 2.
    index.Add("AB11");
    index.Add("AB12");
    // Under the prefix "AB1" the two names are numbers 1 and 2, so 3 is next. Under "AB" they are
    // 11 and 12, which leaves 1 free.
    EXPECT_EQ(index.FirstFreeNumber("AB1", nullptr), 3);
    EXPECT_EQ(index.FirstFreeNumber("AB", nullptr), 1);
    index.Remove("AB11");
    EXPECT_EQ(index.FirstFreeNumber("AB1", nullptr), 1);

    // Leaving one object out frees its candidate only when no other has it.
    const std::string three = "MEMO3";
    // The third argument is the name of the object left out, given by pointer. "memo3" has a count
    // of 1, and taking one away frees 3; once "Memo3" is added below, one holder remains and the
    // answer goes on to 4.
    EXPECT_EQ(index.FirstFreeNumber("Memo", &three), 3);
    index.Add("Memo3");
    EXPECT_EQ(index.FirstFreeNumber("Memo", &three), 4);
    index.Clear();
    EXPECT_EQ(index.FirstFreeNumber("Memo", nullptr), 1);
}

class ViewNameIndexReportTest : public ::testing::Test {
protected:
    // Makes an object, which takes its default name in the constructor, and hands it to the page,
    // which owns it from then on. A given name is set after the placing, so the index sees a
    // rename of a placed object and not a first entry.
    TznView* Place(TznReport& report, int page, const std::string& name = std::string())
    {
        auto* view = new NamedView(&report, "TznMemoView");
        report.Pages->Items(page)->AddObject(view);
        if (!name.empty())
            view->SetName(name);
        return view;
    }
    // No object is left out, so this is the name that a new memo object of the report would get.
    std::string NextMemo(TznReport& report) { return FirstFreeViewName(&report, "TznMemoView", nullptr); }

    // The engine is declared before the report, so it is constructed first and outlives it.
    EngineScope engine;
    TznReport report;
};

TEST_F(ViewNameIndexReportTest, RenamesOfPlacedObjectsCount)
{
    Place(report, 0);
    TznView* second = Place(report, 0);
    second->SetName("Totale");
    // The second object held "Memo2" until its rename to "Totale", which frees the number.
    // Renaming it to "memo2" takes the number again in another case.
    EXPECT_EQ(NextMemo(report), "Memo2");
    second->SetName("memo2");
    EXPECT_EQ(NextMemo(report), "Memo3");
    // A name set before the object is placed counts from its placing on.
    auto* loose = new NamedView(&report, "TznMemoView");
    // The constructor finds the free name in the report without reserving it: until the object
    // lies on a page, the next memo object would get "Memo3" too.
    EXPECT_EQ(loose->Name, "Memo3");
    loose->SetName("MEMO3");
    EXPECT_EQ(NextMemo(report), "Memo3");
    report.Pages->Items(0)->AddObject(loose);
    EXPECT_EQ(NextMemo(report), "Memo4");
}

TEST_F(ViewNameIndexReportTest, ObjectsCountWhereTheyLieNow)
{
    TznReport other;
    // A new report already has page 0, so the added page is page 1.
    other.Pages->AddPage();
    TznView* moved = Place(report, 0);
    EXPECT_EQ(NextMemo(other), "Memo1");
    // RemoveObject hands the object back without deleting it, and the other report's page takes it
    // over in the same statement.
    other.Pages->Items(1)->AddObject(report.Pages->Items(0)->RemoveObject(0));
    EXPECT_EQ(NextMemo(report), "Memo1");
    EXPECT_EQ(NextMemo(other), "Memo2");
    // A rename follows the object to its new report.
    moved->SetName("Altro");
    EXPECT_EQ(NextMemo(other), "Memo1");

    // A deleted page takes its objects' names with it, and so does a clear.
    Place(other, 1, "Memo1");
    Place(other, 0, "Memo2");
    // Page 1 holds "Altro" and "Memo1", page 0 holds "Memo2". After the deletion number 1 is free
    // although 2 is still taken.
    other.Pages->DeletePage(1);
    EXPECT_EQ(NextMemo(other), "Memo1");
    // Takes number 1 again, so that the answer "Memo1" after the clear can only come from the
    // clear.
    Place(other, 0, "Memo1");
    other.Pages->Clear();
    other.Pages->AddPage();
    EXPECT_EQ(NextMemo(other), "Memo1");
}

TEST_F(ViewNameIndexReportTest, AnObjectLiesOnOnePageAtMost)
{
    report.Pages->AddPage();
    TznView* view = Place(report, 0);
    TznPage* second = report.Pages->Items(1);
    // An object that already lies on a page is refused by another page and by its own, and so is a
    // null pointer. The two checks of Objects below show that a refused call leaves both pages as
    // they were.
    EXPECT_THROW(second->AddObject(view), Exception);
    EXPECT_THROW(report.Pages->Items(0)->AddObject(view), Exception);
    EXPECT_THROW(second->AddObject(nullptr), Exception);
    EXPECT_TRUE(second->Objects.empty());
    EXPECT_EQ(report.Pages->Items(0)->Objects.size(), 1u);
    // The page is still empty, so index 0 is out of range.
    EXPECT_THROW(second->RemoveObject(0), Exception);

    // Deleting the page it lies on frees the name for good.
    report.Pages->DeletePage(0);
    EXPECT_EQ(NextMemo(report), "Memo1");
}

// Creates, renames, deletes and moves objects between the pages of two
// reports and a page of none, adds, deletes and clears pages, in a seeded
// random order; after each step every answer of the index equals the
// search's, with and without an object left out.
TEST(ViewNameIndexRandomTest, AlwaysGivesTheSearchedName)
{
    EngineScope engine;
    TznReport first;
    TznReport second;
    TznReport* const reports[] = {&first, &second};
    // A page that belongs to no report. Names of objects lying on it must not count in either
    // report.
    TznPage unlisted(9, 0, 0, 0);
    // Owns the objects that lie on no page. Locals are destroyed in reverse order, so these and
    // the unlisted page go before the reports, and the engine goes last.
    std::vector<std::unique_ptr<TznView>> loose;

    // "TznABView" and "TznAB1View" give the prefixes "AB" and "AB1", which share candidates such
    // as "AB12". "TznView" gives an empty prefix, whose candidates are bare numbers.
    const std::string_view classes[] = {"TznMemoView", "TznBandView", "TznPictureView", "TznSubReportView",
                                        "TznView",     "TznABView",   "TznAB1View"};
    // Joined with the tails below, the stems give candidates in several cases, shared ones ("AB" +
    // "12" is "AB1" + "2"), bare numbers, and near misses such as "Memo01", "Memo0" or "Memo 2".
    const char* stems[] = {"Memo", "memo", "MEMO", "Band", "Picture", "SubReport", "AB", "ab1", "AB1", "", "Totale"};
    const char* tails[] = {"1", "2", "3", "4", "5", "6", "7", "12", "01", "0", "", "x", " 2"};

    // The fixed seed repeats the generator's sequence on each run, so a reported step can be
    // reached again. What the distributions make of that sequence may differ between standard
    // libraries.
    std::mt19937 random(20240521);
    // Gives an index from 0 to count - 1. The count must be at least 1, because 0 - 1 wraps around
    // to the largest size_t; callers check for empty lists first.
    auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    // Every object on a page of a report, and where it lies.
    struct Placed {
        // A position, not an object: it holds until the page's list changes or the page is
        // deleted. That is why the positions are collected anew for each step.
        TznPage* page;
        int32_t index;
    };
    auto viewAt = [](const Placed& p) { return p.page->Objects[static_cast<size_t>(p.index)]; };
    auto placedIn = [](TznReport& report) {
        std::vector<Placed> placed;
        for (TznPage* page : report.Pages->List)
            for (int32_t i = 0; i < static_cast<int32_t>(page->Objects.size()); ++i)
                placed.push_back({page, i});
        return placed;
    };
    auto allPlaced = [&]() {
        std::vector<Placed> placed = placedIn(first);
        for (const Placed& p : placedIn(second))
            placed.push_back(p);
        for (int32_t i = 0; i < static_cast<int32_t>(unlisted.Objects.size()); ++i)
            placed.push_back({&unlisted, i});
        return placed;
    };
    // One time in ten the unlisted page, otherwise a page of either report. A report must have a
    // page for this, which is why the steps below keep the last page and add one after a clear.
    auto anyPage = [&]() -> TznPage* {
        if (chance(10))
            return &unlisted;
        TznReport& report = *reports[pick(2)];
        return report.Pages->Items(static_cast<int32_t>(pick(static_cast<size_t>(report.Pages->Count()))));
    };
    // Some 15 in 100 names are copied exactly from a placed object, which makes duplicates common;
    // these are what tests the counting.
    auto randomName = [&]() -> std::string {
        const std::vector<Placed> placed = allPlaced();
        if (!placed.empty() && chance(15))
            return viewAt(placed[pick(placed.size())])->Name;
        return std::string(stems[pick(std::size(stems))]) + tails[pick(std::size(tails))];
    };

    for (int step = 0; step < 2500; ++step) {
        const std::vector<Placed> placed = allPlaced();
        const int action = std::uniform_int_distribution<int>(0, 99)(random);
        std::string what;
        // With 60 objects placed, the numbers below 35 fall through to the next branch and rename
        // instead. This bounds the cost of the search.
        if (action < 35 && placed.size() < 60) {
            TznReport* report = chance(10) ? nullptr : reports[pick(2)];
            const std::string_view className = classes[pick(std::size(classes))];
            // Searched before the object exists. The constructor must come to the same name by way
            // of the index, also for an object without a report.
            const std::string expected = SearchedName(report, className, nullptr);
            auto view = std::make_unique<NamedView>(report, className);
            ASSERT_EQ(view->Name, expected) << "step " << step;
            // Taken before the release below, after which the pointer is null.
            what = "create " + view->Name;
            if (chance(85))
                anyPage()->AddObject(view.release());
            else
                loose.push_back(std::move(view));
        } else if (action < 55) {
            const std::string name = randomName();
            what = "rename to \"" + name + "\"";
            if (!loose.empty() && chance(20)) {
                loose[pick(loose.size())]->SetName(name);
            } else if (!placed.empty()) {
                const Placed& p = placed[pick(placed.size())];
                viewAt(p)->SetName(name);
            }
        } else if (action < 68) {
            what = "delete";
            if (!loose.empty() && chance(20)) {
                loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(pick(loose.size())));
            } else if (!placed.empty()) {
                const Placed& p = placed[pick(placed.size())];
                // RemoveObject only detaches the object; deleting it is left to the caller.
                delete p.page->RemoveObject(p.index);
            }
        } else if (action < 86) {
            what = "move";
            if (!loose.empty() && chance(20)) {
                const size_t i = pick(loose.size());
                // The page takes ownership first, then the emptied slot is erased.
                anyPage()->AddObject(loose[i].release());
                loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (!placed.empty()) {
                const Placed& p = placed[pick(placed.size())];
                // The object is off its page before a new one is drawn, so drawing the same page
                // again is a valid move.
                TznView* view = p.page->RemoveObject(p.index);
                if (chance(10))
                    loose.emplace_back(view);
                else
                    anyPage()->AddObject(view);
            }
        } else if (action < 90) {
            what = "add to a page twice";
            if (!placed.empty()) {
                const Placed& p = placed[pick(placed.size())];
                // Whichever page is drawn, its own included, must refuse the object, and the
                // answers compared below must not change by it.
                ASSERT_THROW(anyPage()->AddObject(viewAt(p)), Exception);
            }
        } else if (action < 95) {
            TznReport& report = *reports[pick(2)];
            what = "add a page";
            // With four pages already there the step changes nothing, but the comparison still
            // runs.
            if (report.Pages->Count() < 4)
                report.Pages->AddPage();
        } else if (action < 99) {
            TznReport& report = *reports[pick(2)];
            what = "delete a page";
            if (report.Pages->Count() > 1)
                report.Pages->DeletePage(static_cast<int32_t>(pick(static_cast<size_t>(report.Pages->Count()))));
        } else {
            TznReport& report = *reports[pick(2)];
            what = "clear";
            report.Pages->Clear();
            report.Pages->AddPage();
        }

        // Left out: nothing, an object of each report, one on no report's
        // page and one on no page at all.
        std::vector<const TznView*> excluded = {nullptr};
        for (TznReport* report : reports) {
            const std::vector<Placed> in = placedIn(*report);
            if (!in.empty())
                excluded.push_back(viewAt(in[pick(in.size())]));
        }
        if (!unlisted.Objects.empty())
            excluded.push_back(unlisted.Objects[pick(unlisted.Objects.size())]);
        if (!loose.empty())
            excluded.push_back(loose[pick(loose.size())].get());
        // Up to 2 reports x 7 classes x 5 choices of the object left out, so 70 comparisons after
        // a step.
        for (TznReport* report : reports)
            for (const std::string_view className : classes)
                for (const TznView* exclude : excluded)
                    ASSERT_EQ(FirstFreeViewName(report, className, exclude), SearchedName(report, className, exclude))
                        << "step " << step << " after " << what << ", class " << className << ", leaving out "
                        << (exclude ? exclude->Name : std::string("nothing"));
    }
}

} // namespace
} // namespace zn
