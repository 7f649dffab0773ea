#include "build/Arrange.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "build/Band.h"
#include "build/BandEngine.h"
#include "build/PageRun.h"
#include "build/SubReports.h"
#include "expr/Expr.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"

namespace zn {

namespace {

bool IsTableKind(uint32_t kind) { return kind == bkTableHeader || kind == bkTableData || kind == bkTableFooter; }

TznBandView* AsBandView(TznView* view)
{
    return view->ObjectType == okBand ? dynamic_cast<TznBandView*>(view) : nullptr;
}

// The object's top lies in the band; the band's last pixel row does not count.
bool TopInBand(const TznView& view, const TznBand& band)
{
    return band.Y <= view.Y && static_cast<int64_t>(view.Y) < static_cast<int64_t>(band.Y) + band.Height - 1;
}

void JoinBand(TznView& view, TznBand& band, bool setBand)
{
    view.Y = ClampCoordinate(static_cast<int64_t>(view.Y) - band.Y);
    view.Pending = 0;
    if (setBand)
        view.Band = &band;
    band.Objects.push_back(&view);
}

// The band whose cells answer the aggregate calls of an object in a band of
// `kind` during the pre-pass.
TznBand* CollectBandFor(const TznPage& page, uint8_t kind)
{
    switch (kind) {
    case bkReportFooter:
    case bkPageFooter:
    case bkMasterData:
    case bkMasterFooter:
    case bkColumnFooter:
    case bkGroupFooter:
        return page.Bands[bkMasterData];
    case bkDetailData:
    case bkDetailFooter:
        return page.Bands[bkDetailData];
    case bkSubDetailData:
    case bkSubDetailFooter:
        return page.Bands[bkSubDetailData];
    case bkTableData:
    case bkTableFooter:
        return page.Bands[bkTableData];
    default:
        return page.Bands[bkNone];
    }
}

// One data source to bind: the band kind and the band.
using Binding = std::pair<uint8_t, TznBand*>;

// Binds the bands' data sources in ascending order of kind, with a scratch
// text object as CurrentView so that plain field names (in a filter) are
// resolved for the band's kind. The scratch object goes whatever happens.
void BindDataSources(TznPage& page, std::vector<Binding>& bindings)
{
    std::stable_sort(bindings.begin(), bindings.end(),
                     [](const Binding& a, const Binding& b) { return a.first < b.first; });
    CurrentPage = &page;
    struct ScratchGuard {
        std::unique_ptr<TznMemoView> scratch = std::make_unique<TznMemoView>(nullptr);
        ~ScratchGuard()
        {
            scratch.reset(); // clears CurrentView when it still is the scratch object
            CurrentView = nullptr;
        }
    } guard;
    CurrentView = guard.scratch.get();
    for (const Binding& binding : bindings) {
        if (BuildFailed)
            continue;
        TznBand* band = binding.second;
        guard.scratch->ParentBandKind = band->View ? static_cast<uint8_t>(band->View->GetBandType()) : band->BandKind;
        band->InitDataSet(band->View ? band->View->FormatString : std::string());
    }
}

// Orders the bands of one kind by ascending top (selection sort: the first
// of equal tops keeps its place) and chains them.
void ChainKind(TznPage& page, uint8_t kind, std::vector<TznBand*>& bands)
{
    for (size_t i = 0; i < bands.size(); ++i) {
        size_t lowest = i;
        for (size_t j = i + 1; j < bands.size(); ++j)
            if (bands[j]->Y < bands[lowest]->Y)
                lowest = j;
        std::swap(bands[i], bands[lowest]);
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        bands[i]->Prev = i > 0 ? bands[i - 1] : nullptr;
        bands[i]->Next = i + 1 < bands.size() ? bands[i + 1] : nullptr;
        bands[i]->LastOfKind = nullptr;
    }
    page.Bands[kind] = bands.front();
    bands.front()->LastOfKind = bands.back();
}

} // namespace

void BeginBuild(TznPage& page)
{
    // Bands left over by a pass that never ended go first.
    for (TznBand*& band : page.Bands) {
        delete band;
        band = nullptr;
    }
    for (int kind = 0; kind < BandKindCount; ++kind) {
        TznBand* band = new TznBand(static_cast<uint8_t>(kind), &page);
        band->LastOfKind = band;
        page.Bands[static_cast<size_t>(kind)] = band;
    }

    TznPageRun& run = PageRun(page);
    run.Prepared = 0;
    ArrangeBands(page);
    if (BuildFailed)
        return;
    CollectAggregates(page);
    run.Prepared = 1;
    TznPageBuild& build = PageBuild(page);
    build.CurrentNo = 1;
    build.ColumnNo = 1;
}

void ArrangeBands(TznPage& page)
{
    TznReport* report = CurrentReport;
    std::vector<Binding> bindings;

    // First sweep: table band objects, pending marks, the design geometry,
    // and the pages that sub-report objects show.
    for (TznView* view : page.Objects) {
        TznBandView* bandView = AsBandView(view);
        if (bandView && IsTableKind(bandView->GetBandType()))
            page.Bands[bandView->GetBandType()]->View = bandView;
        view->Pending = bandView ? 0 : 1;
        view->DesignX = view->X;
        view->DesignY = view->Y;
        view->DesignHeight = view->Height;
        view->DesignWidth = view->Width;
        view->Band = nullptr;
        if (auto* sub = dynamic_cast<TznSubReportView*>(view))
            MarkSubReportPage(report, page, *sub);
    }
    // From here on the objects carry build positions: the end of the pass
    // gives them back.
    PageRun(page).Arranged = 1;

    // Table bands take their place from their band objects (the last wins);
    // each table band is bound once.
    bool hasTable = false;
    for (TznView* view : page.Objects) {
        TznBandView* bandView = AsBandView(view);
        if (!bandView || !IsTableKind(bandView->GetBandType()))
            continue;
        hasTable = true;
        TznBand* band = page.Bands[bandView->GetBandType()];
        band->X = view->X;
        band->Width = view->Width;
        const bool bound = std::any_of(bindings.begin(), bindings.end(),
                                       [band](const Binding& b) { return b.second == band; });
        if (!bound)
            bindings.emplace_back(band->BandKind, band);
        if (BuildFailed)
            return;
    }

    // Objects within a table band's width are its cells; they stay pending
    // to join the row band that holds their top. An object is a cell of one
    // table band only.
    if (hasTable) {
        for (uint8_t kind : {bkTableHeader, bkTableData, bkTableFooter}) {
            TznBand* band = page.Bands[kind];
            if (!band->View)
                continue;
            for (TznView* view : page.Objects) {
                if (!view->Pending || view->Band)
                    continue;
                const int64_t right = static_cast<int64_t>(view->X) + view->Width;
                if (band->X <= view->X && right <= static_cast<int64_t>(band->X) + band->Width) {
                    view->X = ClampCoordinate(static_cast<int64_t>(view->X) - band->X);
                    view->Band = band;
                    band->Objects.push_back(view);
                }
            }
        }
    }

    // Flowing and fixed bands, kind by kind, each band object in list order.
    const bool subReportPage = PageBuild(page).IsSubReportPage != 0;
    for (uint8_t kind = bkReportTitle; kind <= bkGroupFooter; ++kind) {
        std::vector<TznBand*> bands;
        for (TznView* view : page.Objects) {
            TznBandView* bandView = AsBandView(view);
            if (!bandView || bandView->GetBandType() != kind)
                continue;
            TznBand* band = bands.empty() ? page.Bands[kind] : new TznBand(kind, &page);
            bands.push_back(band);
            if (bands.size() > 1) {
                // Chained at once, so that the first band frees it whatever happens next.
                band->Next = page.Bands[kind]->Next;
                page.Bands[kind]->Next = band;
            }
            band->Y = view->Y;
            band->Height = view->Height;
            band->View = bandView;
            if (kind == bkGroupHeader)
                band->GroupCondition = view->FormatString;
            bindings.emplace_back(kind, band);
            if (BuildFailed)
                return;
            band->FillList = bandView->GetFillList() ? 1 : 0;
            band->Stretched = bandView->GetStretched() ? 1 : 0;
            band->PrintIfDetailEmpty = bandView->GetPrintIfDetailEmpty() ? 1 : 0;
            band->ForceNewPage = !subReportPage && bandView->GetForceNewPage() ? 1 : 0;
            band->AllowSplit = !subReportPage && bandView->GetAllowSplit() ? 1 : 0;

            for (TznView* object : page.Objects)
                if (object->Pending && !object->Band && object->ObjectType != okSubReport && TopInBand(*object, *band))
                    JoinBand(*object, *band, true);
            for (TznView* object : page.Objects)
                if (object->Pending && object->Band && IsTableKind(object->Band->BandKind) &&
                    TopInBand(*object, *band))
                    JoinBand(*object, *band, false);
            for (TznView* object : page.Objects)
                if (object->Pending && !object->Band && object->ObjectType == okSubReport && TopInBand(*object, *band))
                    JoinBand(*object, *band, true);
        }
        if (bands.empty())
            bands.push_back(page.Bands[kind]);
        ChainKind(page, kind, bands);
    }

    // Objects in no band keep their absolute design position.
    TznBand* none = page.Bands[bkNone];
    none->Y = 0;
    for (TznView* view : page.Objects) {
        if (!view->Pending)
            continue;
        if (view->Band && IsTableKind(view->Band->BandKind))
            view->X = ClampCoordinate(static_cast<int64_t>(view->X) + view->Band->X);
        view->Band = none;
        none->Objects.push_back(view);
    }

    // Group pairing: the lowest header with the first footer (level 0), the
    // one above it with the second, until either chain ends.
    TznBand* header = page.Bands[bkGroupHeader]->LastOfKind;
    TznBand* footer = page.Bands[bkGroupFooter];
    for (uint8_t level = 0; header && footer; ++level) {
        header->GroupFooter = footer;
        header->GroupLevel = level;
        footer->GroupLevel = level;
        header = header->Prev;
        footer = footer->Next;
    }

    // Columns: fewer than one counts as one, and the template keeps it.
    if (page.ColumnCount < 1)
        page.ColumnCount = 1;
    page.ColumnWidth = ClampCoordinate((static_cast<int64_t>(PageRightX(page)) - PageLeftX(page)) / page.ColumnCount);

    BindDataSources(page, bindings);
}

void CollectAggregates(TznPage& page)
{
    TznPageRun& run = PageRun(page);
    if (run.Prepared)
        return;
    CurrentPage = &page;

    // Expression errors give 0 in the pre-pass; the modes go back whatever happens.
    struct PrePassGuard {
        ~PrePassGuard() { CollectBand = nullptr; }
    } collectGuard;
    for (TznView* view : page.Objects) {
        if (BuildFailed)
            break;
        if (view->ObjectType == okBand)
            continue;
        TznBand* band = view->Band ? view->Band : page.Bands[bkNone];
        view->ParentBandKind = band->BandKind;
        auto* text = dynamic_cast<TznCustomMemoView*>(view);
        if (!text)
            continue;
        CurrentView = text;
        CurrentBand = band;
        CollectBand = CollectBandFor(page, band->BandKind);

        struct ModeGuard {
            uint8_t savedFirstPass = FirstPass;
            ModeGuard()
            {
                FirstPass = 0;
                SetExprErrorMode(1);
            }
            ~ModeGuard()
            {
                SetExprErrorMode(0);
                FirstPass = savedFirstPass;
            }
            ModeGuard(const ModeGuard&) = delete;
            ModeGuard& operator=(const ModeGuard&) = delete;
        } modes;
        text->CrossTotal = 0;
        text->HasLineBreaks = 0;
        text->ExpandMemo();
    }
}

void EndBuild(TznPage& page)
{
    for (TznBand*& band : page.Bands) {
        delete band;
        band = nullptr;
    }
    CurrentBand = nullptr;

    TznPageRun& run = PageRun(page);
    if (run.Arranged) {
        for (TznView* view : page.Objects) {
            if (view->ObjectType == okBand)
                continue;
            view->Y = view->DesignY;
            view->X = view->DesignX;
            view->Height = view->DesignHeight;
            view->Width = view->DesignWidth;
            view->Pending = 0;
        }
    }
    // The bands are gone: nothing may point at them any more.
    for (TznView* view : page.Objects)
        view->Band = nullptr;
    // The page's run ends with its bands; a page freed later, and a new one
    // at its address, must find none of it.
    ForgetPageRun(&page);
}

} // namespace zn
