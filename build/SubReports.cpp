#include "build/SubReports.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BandEngine.h"
#include "build/PageBuilder.h"
#include "build/PageRun.h"
#include "build/TableBands.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"

namespace zn {

namespace {

bool Stopped() { return BuildingReport && BuildingReport->Terminated; }

// Pages whose bands are being replayed or drawn around the sub-report being
// started: showing one of them again would replay a page inside itself.
std::vector<const TznPage*>& ActivePages()
{
    static std::vector<const TznPage*> pages;
    return pages;
}

struct ActiveScope {
    size_t mark;
    explicit ActiveScope(const std::vector<const TznPage*>& pages) : mark(ActivePages().size())
    {
        ActivePages().insert(ActivePages().end(), pages.begin(), pages.end());
    }
    ~ActiveScope() { ActivePages().resize(mark); }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;
};

// Grows with every action replayed anywhere: a turn of sub-reports that
// leaves it unchanged on a fresh page can never get further.
uint64_t replayProgress = 0;
// The next band shown by a replay is drawn even where it does not fit.
bool forceShow = false;

// A master-data step that a replay made early, at a group break: the
// bands shown at the break show the records of their own group, as they do
// when the page is built on its own.
struct EarlyStep {
    int32_t at = -1;          // index of the step action already made
    int32_t breakLevel = -1;  // highest group level whose header was shown since
};

std::unordered_map<const TznPage*, EarlyStep>& EarlySteps()
{
    static std::unordered_map<const TznPage*, EarlyStep> steps;
    return steps;
}

bool IsBreakKind(uint8_t kind)
{
    return kind == bkGroupHeader || kind == bkGroupFooter || kind == bkMasterFooter || kind == bkMasterHeader;
}

// The index of the master-data step that follows the band shown at `pos`
// with only group-break bands between them, or -1.
int32_t StepAfterBreak(const std::vector<TBandAction>& actions, int32_t pos)
{
    for (size_t j = static_cast<size_t>(pos) + 1; j < actions.size(); ++j) {
        const TBandAction& action = actions[j];
        if (!action.Band)
            return -1;
        if (action.Action == baNext)
            return action.Band->BandKind == bkMasterData ? static_cast<int32_t>(j) : -1;
        if (action.Action != baShow || !IsBreakKind(action.Band->BandKind))
            return -1;
    }
    return -1;
}

std::string PageNumber(int32_t index) { return std::to_string(static_cast<int64_t>(index) + 1); }

// A build error that names the sub-report object.
void SubReportError(TznSubReportView& view, const std::string& message)
{
    TznBand* const savedBand = CurrentBand;
    TznView* const savedView = CurrentView;
    CurrentBand = view.Band;
    CurrentView = &view;
    SetBuildError(message);
    CurrentBand = savedBand;
    CurrentView = savedView;
}

TznReport* OwnerOf(TznSubReportView& view) { return CurrentReport ? CurrentReport : view.Report; }

// The page that the object shows, or nullptr after a build error.
TznPage* ShownPage(TznSubReportView& view, const TznPage& own)
{
    TznReport* report = OwnerOf(view);
    if (!report || !report->Pages || view.SubPage < 0 || view.SubPage >= report->Pages->Count()) {
        SubReportError(view, "Pagina del sottoreport inesistente: " + PageNumber(view.SubPage));
        return nullptr;
    }
    TznPage* shown = report->Pages->Items(view.SubPage);
    if (shown == &own) {
        SubReportError(view, "Il sottoreport mostra la sua stessa pagina: " + PageNumber(view.SubPage));
        return nullptr;
    }
    const auto& active = ActivePages();
    if (std::find(active.begin(), active.end(), shown) != active.end()) {
        SubReportError(view, "Sottoreport in ciclo sulla pagina: " + PageNumber(view.SubPage));
        return nullptr;
    }
    return shown;
}

// The band's sub-report objects with their pages.
std::vector<std::pair<TznSubReportView*, TznPage*>> SubReportsOf(TznBand& band)
{
    std::vector<std::pair<TznSubReportView*, TznPage*>> subs;
    TznReport* report = CurrentReport;
    for (size_t i = static_cast<size_t>(std::max(band.SubReportIndex, 0)); i < band.Objects.size(); ++i) {
        auto* view = dynamic_cast<TznSubReportView*>(band.Objects[i]);
        TznReport* owner = view ? (report ? report : view->Report) : nullptr;
        TznPage* shown = owner && owner->Pages && view->SubPage >= 0 && view->SubPage < owner->Pages->Count()
                             ? owner->Pages->Items(view->SubPage)
                             : nullptr;
        subs.emplace_back(view, shown);
    }
    return subs;
}

// The record that action 0 stays on until it can be shown.
uint8_t ShowAction(TznPage& page, TznPageRun& run, TznBand& band, TznBand*& fill)
{
    if (run.PendingSubReportBand) {
        // The band was shown before the break; only its sub-reports go on.
        TznBand* pending = run.PendingSubReportBand;
        ReplaySubReports(*pending);
        if (run.PendingSubReportBand)
            return 1;
        return 0;
    }
    if (fill && !band.FillList) {
        FillEmptyRows(page, *fill);
        fill = nullptr;
    }
    if (band.FillList && !fill)
        fill = &band;

    if (IsBreakKind(band.BandKind)) {
        EarlyStep& early = EarlySteps()[&page];
        if (early.at < 0) {
            const int32_t step = StepAfterBreak(run.BandActions, run.ReplayPos);
            if (step >= 0) {
                TznBand* data = run.BandActions[static_cast<size_t>(step)].Band;
                if (data->DataSet) {
                    data->DataSet->Next();
                    DoDataSetWork(*data, opNext);
                }
                early.at = step;
                early.breakLevel = -1;
            }
        }
        if (early.at >= 0 && band.BandKind == bkGroupHeader)
            early.breakLevel = std::max<int32_t>(early.breakLevel, band.GroupLevel);
    }

    TznPageBuild& build = PageBuild(page);
    const int32_t savedLimit = build.BottomLimit;
    const bool forced = forceShow;
    if (forced) {
        // Taller than an empty page: drawn past the bottom once, so that the
        // sub-report ends instead of starting pages for ever.
        forceShow = false;
        build.BottomLimit = std::numeric_limits<int32_t>::max() / 2;
    }
    const uint8_t interrupted = band.Draw();
    if (forced)
        build.BottomLimit = savedLimit;
    return interrupted;
}

} // namespace

bool MarkSubReportPage(TznReport* report, TznPage& page, TznSubReportView& view)
{
    TznReport* owner = report ? report : view.Report;
    if (!owner || !owner->Pages)
        return false;
    const TznPages& pages = *owner->Pages;
    auto error = [&view](const std::string& message) {
        TznBand* const savedBand = CurrentBand;
        TznView* const savedView = CurrentView;
        CurrentBand = nullptr;
        CurrentView = &view;
        SetBuildError(message);
        CurrentBand = savedBand;
        CurrentView = savedView;
        return false;
    };
    // An index outside the pages is reported when the object is shown.
    if (view.SubPage < 0 || view.SubPage >= pages.Count())
        return false;
    TznPage* shown = pages.Items(view.SubPage);
    if (shown == &page)
        return error("Il sottoreport mostra la sua stessa pagina: " + PageNumber(view.SubPage));

    // Every page reachable from the shown one through sub-report objects;
    // reaching this page again is a cycle. Indexes out of range are left to
    // the arranging of their own page.
    std::unordered_set<const TznPage*> seen{shown};
    std::vector<const TznPage*> todo{shown};
    while (!todo.empty()) {
        const TznPage* next = todo.back();
        todo.pop_back();
        for (const TznView* object : next->Objects) {
            const auto* sub = dynamic_cast<const TznSubReportView*>(object);
            if (!sub || sub->SubPage < 0 || sub->SubPage >= pages.Count())
                continue;
            const TznPage* target = pages.Items(sub->SubPage);
            if (target == &page)
                return error("Sottoreport in ciclo sulla pagina: " + PageNumber(view.SubPage));
            if (seen.insert(target).second)
                todo.push_back(target);
        }
    }
    PageBuild(*shown).IsSubReportPage = 1;
    return true;
}

void RecordSubReports(TznBand& band)
{
    TznPage& own = *band.Page;
    const TznPageBuild& ownBuild = PageBuild(own);
    const size_t first = static_cast<size_t>(std::max(band.SubReportIndex, 0));
    band.SubPageDone.assign(band.Objects.size() > first ? band.Objects.size() - first : 0, 1);

    std::vector<const TznPage*> around{&own};
    ActiveScope scope(around);
    for (size_t i = first; i < band.Objects.size() && !BuildFailed; ++i) {
        auto* view = dynamic_cast<TznSubReportView*>(band.Objects[i]);
        if (!view)
            continue;
        TznPage* shown = ShownPage(*view, own);
        if (!shown)
            return;

        TznPageRun& run = PageRun(*shown);
        run.Recording = 1;
        run.BandActions.clear();
        run.ReplayPos = 0;
        run.PendingSubReportBand = nullptr;
        EarlySteps().erase(shown);
        {
            TznPage* const savedPage = CurrentPage;
            TznBand* const savedBand = CurrentBand;
            CurrentPage = shown;
            BuildPage(*shown);
            CurrentPage = savedPage;
            CurrentBand = savedBand;
        }

        TznPageBuild& build = PageBuild(*shown);
        build.CurY = ClampCoordinate(static_cast<int64_t>(view->Y) + band.Y);
        build.BottomLimit = ownBuild.BottomLimit;
        build.CurX = ClampCoordinate(static_cast<int64_t>(ownBuild.CurX) + view->X);
        build.CurColumn = ownBuild.CurColumn;
        run.ReplayPos = 0;
        band.SubPageDone[i - first] = 0;
    }
    PageRun(own).PendingSubReportBand = nullptr;
}

void ReplaySubReports(TznBand& band)
{
    TznPage& own = *band.Page;
    const auto subs = SubReportsOf(band);
    std::vector<const TznPage*> around{&own};
    for (const auto& sub : subs)
        if (sub.second)
            around.push_back(sub.second);
    ActiveScope scope(around);

    int32_t lowest = -1;
    bool nextColumn = false;
    bool freshPage = false;
    band.SubPageDone.resize(subs.size(), 1);
    TznPage* const firstShown = subs.empty() ? nullptr : subs.front().second;

    while (!BuildFailed) {
        TznPageBuild& build = PageBuild(own);
        if (!band.SubReportsDone) {
            for (const auto& [view, shown] : subs) {
                if (!view || !shown)
                    continue;
                TznPageBuild& shownBuild = PageBuild(*shown);
                shownBuild.CurY =
                    nextColumn ? ClampCoordinate(static_cast<int64_t>(view->Y) + band.Y) : build.CurY;
                shownBuild.BottomLimit = build.BottomLimit;
            }
        }
        band.SubReportsDone = 1;
        band.SubReportBottom = build.CurY;

        const uint64_t progressBefore = replayProgress;
        for (size_t i = 0; i < subs.size(); ++i) {
            TznPage* shown = subs[i].second;
            if (band.SubPageDone[i] || !shown)
                continue;
            if (ReplayBandActions(*shown)) {
                band.SubReportsDone = 0;
            } else {
                band.SubPageDone[i] = 1;
                const TznPageBuild& shownBuild = PageBuild(*shown);
                if (shownBuild.CurColumn > 0)
                    band.SubReportBottom = lowest;
                else
                    lowest = -1;
                band.SubReportBottom = std::max(band.SubReportBottom, shownBuild.CurY);
            }
            if (BuildFailed)
                break;
        }

        if (!band.SubReportsDone && !BuildFailed) {
            if (build.IsSubReportPage) {
                // The page that replays this one moves on and comes back here.
                PageRun(own).PendingSubReportBand = &band;
                CurrentPage = &own;
                CurrentBand = &band;
                return;
            }
            if (freshPage && replayProgress == progressBefore)
                forceShow = true; // nothing fits even at the top of an empty page
            freshPage = false;
            TznPageBuild& firstBuild = PageBuild(*firstShown);
            if (firstBuild.CurColumn < static_cast<int64_t>(firstShown->ColumnCount) - 1) {
                lowest = std::max(lowest, firstBuild.CurY);
                ++firstBuild.CurColumn;
                firstBuild.CurX = ClampCoordinate(static_cast<int64_t>(firstBuild.CurX) + firstShown->ColumnWidth +
                                                  firstShown->ColumnGap);
                nextColumn = true;
            } else if (band.BandKind == bkPageFooter) {
                // A page footer cannot go on elsewhere: the rest is dropped.
                band.SubReportsDone = 1;
            } else if (!forceShow) {
                StartNewPage(own);
                firstBuild.CurColumn = 0;
                if (firstShown->ColumnCount > 1)
                    firstBuild.CurX = PageLeftX(*firstShown);
                nextColumn = false;
                freshPage = true;
            }
        }
        if (band.SubReportsDone || Stopped())
            break;
    }
    forceShow = false;

    for (const auto& sub : subs) {
        if (sub.second) {
            ClearBandActions(*sub.second);
            EarlySteps().erase(sub.second);
        }
    }
    PageBuild(own).CurY = band.SubReportBottom;
    PageRun(own).PendingSubReportBand = nullptr;
    CurrentPage = &own;
    CurrentBand = &band;
}

uint8_t ReplayBandActions(TznPage& page)
{
    TznPageRun& run = PageRun(page);
    TznBand* fill = nullptr;
    while (run.ReplayPos >= 0 && static_cast<size_t>(run.ReplayPos) < run.BandActions.size()) {
        const TBandAction action = run.BandActions[static_cast<size_t>(run.ReplayPos)];
        TznBand* band = action.Band;
        CurrentPage = &page;
        if (band) {
            if (action.Action == baShow) {
                if (ShowAction(page, run, *band, fill))
                    return 1;
            } else if (action.Action == baFirst) {
                if (band->DataSet)
                    band->DataSet->First();
                DoDataSetWork(*band, opFirst);
                CurrentBand = band;
                DoAggregate(*band, opFirst);
                band->LineNo = 1;
            } else if (action.Action == baNext) {
                EarlyStep& early = EarlySteps()[&page];
                CurrentBand = band;
                if (early.at == run.ReplayPos) {
                    // Stepped at the group break already; the cells restart
                    // for the broken groups as they do in a page's own build.
                    if (early.breakLevel >= 0) {
                        ResetAggregates(*band, static_cast<uint8_t>(early.breakLevel));
                        AccumulateAggregates(*band);
                    } else {
                        DoAggregate(*band, opNext);
                    }
                    early = EarlyStep{};
                } else {
                    if (band->DataSet)
                        band->DataSet->Next();
                    DoDataSetWork(*band, opNext);
                    DoAggregate(*band, opNext);
                }
                ++PageBuild(page).CurrentNo;
                ++band->LineThroughNo;
                ++band->LineNo;
            }
        }
        ++run.ReplayPos;
        ++replayProgress;
        if (BuildFailed)
            return 0;
    }
    if (fill)
        FillEmptyRows(page, *fill);
    return 0;
}

void InstallSubReportModule()
{
    BandEngine.InitSubReports = &RecordSubReports;
    BandEngine.DoSubReports = &ReplaySubReports;
    InstallTableBands();
}

} // namespace zn
