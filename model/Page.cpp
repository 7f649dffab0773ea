/*
 * Keeps template pages, the objects on them and an index of object names shared by the whole page
 * list. Objects are placed and taken off through AddObject and RemoveObject, which update the
 * object's page pointer and, for a page in a list, the name index. Sub-report objects refer to
 * pages by index, so DeletePage renumbers them, removes those that show the deleted page and then
 * deletes the pages that its own sub-reports showed.
 */
#include "model/Page.h"

#include <algorithm>
#include <memory>
#include <string>

#include "model/EngineState.h"
#include "model/View.h"
#include "platform/Exception.h"

namespace zn {

namespace {

TznSubReportView* AsSubReport(TznView* view) { return dynamic_cast<TznSubReportView*>(view); }

} // namespace

TznPage::TznPage(int32_t size, int32_t width, int32_t height, uint8_t orientation)
{
    ApplyPaper(size, width, height, orientation);
}

TznPage::~TznPage()
{
    // RemoveObject clears the view's page pointer before the delete, so the view is no longer tied
    // to this page when it is destroyed.
    while (!objects_.empty())
        delete RemoveObject(static_cast<int32_t>(objects_.size() - 1));
}

void TznPage::AddObject(TznView* view)
{
    if (!view)
        throw Exception("Oggetto mancante");
    if (view->page_)
        throw Exception("L'oggetto " + view->Name + " è già in una pagina");
    objects_.push_back(view);
    if (names_) {
        try {
            names_->Add(view->Name);
        } catch (...) {
            objects_.pop_back(); // the name could not be counted: not placed
            throw;
        }
    }
    // Set last, so that a failure above leaves the view unplaced and free to be added again.
    view->page_ = this;
}

TznView* TznPage::RemoveObject(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= objects_.size())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    TznView* view = objects_[static_cast<size_t>(index)];
    objects_.erase(objects_.begin() + index);
    view->page_ = nullptr;
    // Removes the name the view bears now, so that has to be the name it was counted under.
    if (names_)
        names_->Remove(view->Name);
    return view;
}

void TznPage::ApplyPaper(int32_t size, int32_t width, int32_t height, uint8_t orientation)
{
    if (!PrinterSettings)
        throw Exception("Printer settings are not started");
    // The retry keeps the requested sizes and changes only the paper code. If it fails too, its
    // exception reaches the caller and the paper fields below keep their old values.
    try {
        PrinterSettings->SetPaper(size, width, height, orientation);
        PrinterSettings->GetPageMetrics(Metrics);
    } catch (...) {
        PrinterSettings->SetPaper(PaperCustom, width, height, orientation);
        PrinterSettings->GetPageMetrics(Metrics);
    }
    PaperSize = PrinterSettings->PaperSize;
    PaperWidth = PrinterSettings->PaperWidth;
    PaperHeight = PrinterSettings->PaperHeight;
    Orientation = PrinterSettings->Orientation;
}

TznPages::TznPages(TznReport* report) : Report(report) {}

TznPages::~TznPages() { Clear(); }

TznPage* TznPages::Items(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return list_[static_cast<size_t>(index)];
}

TznPage* TznPages::AddPage()
{
    // The unique_ptr owns the page until the list holds it, so a failing push_back still frees it.
    // A new page has no objects, so joining the index adds no names.
    auto page = std::make_unique<TznPage>(9, 0, 0, 0);
    list_.push_back(page.get());
    page->names_ = &names_;
    return page.release();
}

void TznPages::Release(TznPage& page)
{
    for (const TznView* view : page.objects_)
        names_.Remove(view->Name);
    // Cut off from the index so that destroying the page does not remove the same names a second
    // time.
    page.names_ = nullptr;
}

void TznPages::DeletePage(int32_t index)
{
    TznPage* page = Items(index);
    list_.erase(list_.begin() + index);
    Release(*page);

    for (TznPage* other : list_) {
        const std::vector<TznView*>& objects = other->objects_;
        // A removal moves the next object into slot i, so i advances only when nothing was taken
        // out. With index 2, an object showing page 2 is deleted and one showing page 4 now shows
        // 3.
        for (size_t i = 0; i < objects.size();) {
            TznSubReportView* sub = AsSubReport(objects[i]);
            if (sub && sub->SubPage == index && !sub->Deleting) {
                sub->Deleting = 1;
                delete other->RemoveObject(static_cast<int32_t>(i));
                continue;
            }
            if (sub && sub->SubPage > index)
                --sub->SubPage;
            ++i;
        }
    }

    // The page's own sub-report objects take the pages they show with them.
    // Those pages are remembered by identity, since deleting one renumbers
    // the others, and the objects are marked so that freeing them deletes
    // nothing by index.
    std::vector<TznPage*> shown;
    for (TznView* view : page->objects_) {
        TznSubReportView* sub = AsSubReport(view);
        if (!sub || sub->Deleting)
            continue;
        sub->Deleting = 1;
        int32_t target = sub->SubPage;
        if (target == index)
            continue;
        // The page has already left list_ and its own objects missed the renumbering above: after
        // page 1 is deleted, target 3 is found at 2.
        if (target > index)
            --target;
        if (target >= 0 && target < Count())
            shown.push_back(list_[static_cast<size_t>(target)]);
    }
    delete page;

    for (TznPage* target : shown) {
        // Looked up again because the page may be gone by now, either shown by two of the objects
        // or deleted by the recursion of an earlier pass.
        auto it = std::find(list_.begin(), list_.end(), target);
        if (it != list_.end())
            DeletePage(static_cast<int32_t>(it - list_.begin()));
    }
}

void TznPages::Clear()
{
    for (TznPage* page : list_)
        for (TznView* view : page->objects_)
            if (TznSubReportView* sub = AsSubReport(view))
                sub->Deleting = 1;
    std::vector<TznPage*> pages;
    // The pages move to a local list first, so list_ is already empty while they are destroyed.
    pages.swap(list_);
    names_.Clear();
    for (TznPage* page : pages) {
        page->names_ = nullptr;
        delete page;
    }
}

int64_t TznPages::FirstFreeNameNumber(std::string_view prefix, const TznView* exclude) const
{
    // The object left out counts only when it lies on one of these pages.
    const bool counted = exclude && exclude->page_ && exclude->page_->names_ == &names_;
    // With Memo1 and Memo2 on the pages, prefix Memo gives 3, but 2 when Memo2 is the excluded
    // object. Discounting an object whose name was never counted here would free a number that
    // another object holds.
    return names_.FirstFreeNumber(prefix, counted ? &exclude->Name : nullptr);
}

} // namespace zn
