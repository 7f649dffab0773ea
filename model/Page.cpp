#include "model/Page.h"

#include <algorithm>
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
    while (!Objects.empty()) {
        TznView* view = Objects.back();
        Objects.pop_back();
        delete view;
    }
}

void TznPage::ApplyPaper(int32_t size, int32_t width, int32_t height, uint8_t orientation)
{
    if (!PrinterSettings)
        throw Exception("Printer settings are not started");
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
    return List[static_cast<size_t>(index)];
}

TznPage* TznPages::AddPage()
{
    auto* page = new TznPage(9, 0, 0, 0);
    List.push_back(page);
    return page;
}

void TznPages::DeletePage(int32_t index)
{
    TznPage* page = Items(index);
    List.erase(List.begin() + index);

    for (TznPage* other : List) {
        std::vector<TznView*>& objects = other->Objects;
        for (size_t i = 0; i < objects.size();) {
            TznSubReportView* sub = AsSubReport(objects[i]);
            if (sub && sub->SubPage == index && !sub->Deleting) {
                sub->Deleting = 1;
                objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
                delete sub;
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
    for (TznView* view : page->Objects) {
        TznSubReportView* sub = AsSubReport(view);
        if (!sub || sub->Deleting)
            continue;
        sub->Deleting = 1;
        int32_t target = sub->SubPage;
        if (target == index)
            continue;
        if (target > index)
            --target;
        if (target >= 0 && target < Count())
            shown.push_back(List[static_cast<size_t>(target)]);
    }
    delete page;

    for (TznPage* target : shown) {
        auto it = std::find(List.begin(), List.end(), target);
        if (it != List.end())
            DeletePage(static_cast<int32_t>(it - List.begin()));
    }
}

void TznPages::Clear()
{
    for (TznPage* page : List)
        for (TznView* view : page->Objects)
            if (TznSubReportView* sub = AsSubReport(view))
                sub->Deleting = 1;
    std::vector<TznPage*> pages;
    pages.swap(List);
    for (TznPage* page : pages)
        delete page;
}

} // namespace zn
