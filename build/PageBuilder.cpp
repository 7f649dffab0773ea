#include "build/PageBuilder.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BandEngine.h"
#include "build/EMFPages.h"
#include "build/MessagePump.h"
#include "build/PageRun.h"
#include "expr/Expr.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h" // ClampCoordinate
#include "platform/Exception.h"
#include "platform/Variant.h"

namespace zn {

namespace {

// The band kinds of data level L (1 master, 2 detail, 3 subdetail).
constexpr uint8_t HeaderKind(int level) { return static_cast<uint8_t>(3 * level + 1); }
constexpr uint8_t DataKind(int level) { return static_cast<uint8_t>(3 * level + 2); }
constexpr uint8_t FooterKind(int level) { return static_cast<uint8_t>(3 * level + 3); }
constexpr int MaxDataLevel = 3;

bool Stopped() { return BuildingReport && BuildingReport->Terminated; }

// Nothing but spaces and control characters.
bool IsBlank(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The group condition still gives the group's value: compared as report
// expressions compare; values that cannot be compared differ.
bool SameGroupValue(const Variant& value, const Variant& groupValue)
{
    try {
        return VarCompare(value, groupValue) == 0;
    } catch (const Exception&) {
        return false;
    }
}

TznEMFPages& PreparedPages()
{
    if (!BuildingReport || !BuildingReport->EMFPages)
        throw Exception("Nessun report in preparazione");
    return *BuildingReport->EMFPages;
}

// Frees the recording canvas of a prepared page; PageCanvas never points at
// a canvas that is gone.
void ClosePreparedPage(TPreparedPage& prepared)
{
    if (!prepared.Canvas)
        return;
    if (PageCanvas == prepared.Canvas.get())
        PageCanvas = nullptr;
    prepared.Canvas.reset();
}

// Shows a band while the page changes: it is drawn where it stands and
// starts no further column or page.
void EmitFixedBand(TznPage& page, TznBand* band)
{
    TPageChange change;
    EmitBand(page, band);
}

// The running state of one BuildPage call: the levels and the deferred
// bands, shared by its nested record loops.
class PageBuildRun {
public:
    explicit PageBuildRun(TznPage& page) : page_(page) {}

    void Run();

private:
    TznBand* Band(uint8_t kind) const { return page_.Bands[kind]; }
    TznPageBuild& Build() const { return PageBuild(page_); }
    bool Recording() const { return PageRun(page_).Recording != 0; }

    void StartPage();
    void RunDataLevel(int level);
    bool GroupCheck(TznBand& data, bool& filled, bool& footersShown);
    void GroupBreak(TznBand& header, TznBand& data, bool& filled, bool& footersShown, bool& broke);
    void StartGroups(TznBand& header);
    void EmitHeadersAbove(TznBand& data, bool defer);
    void EmitFootersBelow(TznBand& data, bool defer);
    void Defer(TznBand* band)
    {
        if (band)
            deferred_.push_back(band);
    }
    void FlushDeferred();
    void CutDeferred(size_t length)
    {
        if (deferred_.size() > length)
            deferred_.resize(length);
    }

    TznPage& page_;
    int maxLevel_ = 0;
    bool hasGroups_ = false;
    // Header and data bands shown only once a record of the innermost level
    // is shown. Unbounded: deep templates may keep many bands waiting.
    std::vector<TznBand*> deferred_;
    // Counts the flushes, so that a level knows whether any of it was shown.
    uint64_t flushes_ = 0;
};

void PageBuildRun::StartPage()
{
    TznPageBuild& build = Build();

    // Appending onto a page that ended exactly at its bottom limit: nothing
    // is left to append to, so the open pages are closed.
    if (AppendActive && SavedCurY == SavedBottomY) {
        AppendActive = 0;
        PageFooterPending = 0;
        TznEMFPages& pages = PreparedPages();
        while (PreparedPageNo < pages.Count() && pages.Items(PreparedPageNo)->Metafile) {
            ClosePreparedPage(*pages.Items(PreparedPageNo));
            ++PreparedPageNo;
        }
    }
    build.BottomLimit = AppendActive && PageFooterPending ? SavedBottomY : PageBottomY(page_);
    // The first column before anything is drawn: the overlay and the
    // objects outside bands must not take the offset of an earlier column.
    build.CurColumn = 0;
    build.CurX = PageLeftX(page_);

    if (!AppendActive) {
        PreparedPages().AddPage(page_);
        build.CurY = PageTopY(page_);
        EmitBand(page_, Band(bkOverlay));
        EmitBand(page_, Band(bkNone));
    } else {
        // Continue on the open page that the previous template page left.
        TznEMFPages& pages = PreparedPages();
        if (PreparedPageNo >= 0 && PreparedPageNo < pages.Count() && pages.Items(PreparedPageNo)->Canvas)
            PageCanvas = pages.Items(PreparedPageNo)->Canvas.get();
        build.CurY = SavedCurY;
    }

    // A table row before the master data of the page being built moves the
    // master data source back to its first record.
    TznPage* current = CurrentPage;
    if (BandHasObjects(Band(bkTableData)) && current && current->Bands[bkTableData] &&
        current->Bands[bkTableData]->DataSet && CurrentBand && CurrentBand->BandKind != bkMasterData) {
        TznBand* master = current->Bands[bkMasterData];
        if (master && CurrentBand->Y < master->Y && master->DataSet)
            master->DataSet->First();
    }

    EmitBand(page_, Band(bkReportTitle));
    // On a fresh page the page and column headers stand at its top; on a
    // continued page they flow like any band.
    const bool fresh = !AppendActive;
    if (BandHasObjects(Band(bkPageHeader)) && page_.PrintHeaderOnFirstPage != 0)
        fresh ? EmitFixedBand(page_, Band(bkPageHeader)) : EmitBand(page_, Band(bkPageHeader));
    fresh ? EmitFixedBand(page_, Band(bkColumnHeader)) : EmitBand(page_, Band(bkColumnHeader));
}

void PageBuildRun::Run()
{
    if (!Recording())
        StartPage();

    maxLevel_ = 0;
    for (int level = 1; level <= MaxDataLevel; ++level)
        if (BandHasObjects(Band(DataKind(level))))
            maxLevel_ = level;
    hasGroups_ = BandHasObjects(Band(bkGroupHeader));
    deferred_.clear();
    RunDataLevel(1);

    if (Recording())
        return;

    // The column footer closes the last column where it stands.
    EmitFixedBand(page_, Band(bkColumnFooter));
    EmitBand(page_, Band(bkReportFooter));

    TznPageBuild& build = Build();
    SavedCurY = build.CurY;
    SavedBottomY = build.BottomLimit;
    if (build.CurColumn > 0)
        SavedCurY = PageBottomY(page_); // a page ending in a later column leaves nothing to append to
    build.CurColumn = 0;
    build.CurX = PageLeftX(page_);

    const int32_t n = PreparedPageNo;
    PageFooterPending = 0;
    if (page_.PrintFooterOnLastPage != 0) {
        PageFooterPending = BandHasObjects(Band(bkPageFooter)) ? 1 : 0;
        if (PageFooterPending)
            FinishPendingPages(page_, false);
    }
    PreparedPageNo = n + 1;
}

void PageBuildRun::RunDataLevel(int level)
{
    CurrentDataLevel = level;
    bool filled = false;

    for (TznBand* data = Band(DataKind(level)); data && data->DataSet; data = data->Next) {
        TznDataset& source = *data->DataSet;
        CurrentBand = data;
        source.First();
        DoDataSetWork(*data, opFirst);
        DoAggregate(*data, opFirst);
        if (Recording())
            RecordBandAction(page_, data, baFirst);
        else
            data->LineNo = 1;
        for (TznBand* header = Band(bkGroupHeader); header; header = header->Next) {
            header->LineNo = 0;
            header->LineThroughNo = 0;
        }
        if (source.Eof())
            continue; // no records: nothing of this band's part of the level is shown

        // What an outer level left waiting stays below this mark; what this
        // level adds above it goes when nothing of the level is shown.
        const size_t mark = deferred_.size();
        const uint64_t flushesBefore = flushes_;
        bool footersShown = false; // the last group break showed the level's footers

        if (level == 1 && hasGroups_)
            StartGroups(*Band(bkGroupHeader));
        EmitHeadersAbove(*data, true);

        while (!source.Eof()) {
            ProcessMessagesOnBudget();
            if (Stopped())
                break;

            const size_t recordMark = deferred_.size();
            Defer(data);
            bool shown = true;
            if (maxLevel_ > level) {
                RunDataLevel(level + 1);
                if (!deferred_.empty()) {
                    // The deeper levels showed nothing for this record.
                    if (data->PrintIfDetailEmpty) {
                        FlushDeferred();
                    } else {
                        CutDeferred(recordMark);
                        shown = false;
                    }
                }
            } else {
                FlushDeferred();
            }

            if (level == 1 && hasGroups_)
                for (TznBand* footer = Band(bkGroupFooter); footer; footer = footer->Next)
                    footer->PrecalcMemos();

            source.Next();
            DoDataSetWork(*data, opNext);
            bool broke = false;
            if (level == 1 && hasGroups_)
                broke = GroupCheck(*data, filled, footersShown);
            if (!broke)
                DoAggregate(*data, opNext);

            if (Recording()) {
                RecordBandAction(page_, data, baNext);
            } else if (shown) {
                ++Build().CurrentNo;
                ++data->LineThroughNo;
                ++data->LineNo;
                if (!source.Eof() && data->ForceNewPage)
                    StartNewPage(page_);
            }
            if (Stopped())
                break;
        }

        // End of this band's records: its footers only when some of the
        // level was shown, and not again right after the last group break
        // showed them.
        const bool levelShown = flushes_ != flushesBefore;
        CutDeferred(mark);
        if (levelShown && !footersShown) {
            if (!Recording() && !filled && data->FillList) {
                FillEmptyRows(page_, *data);
                filled = true;
            }
            EmitFootersBelow(*data, false);
        }
    }
}

bool PageBuildRun::GroupCheck(TznBand& data, bool& filled, bool& footersShown)
{
    for (TznBand* header = Band(bkGroupHeader); header && !IsBlank(header->GroupCondition); header = header->Next) {
        Variant value;
        EvaluateExpression(header->GroupCondition, value);
        if (SameGroupValue(value, header->GroupValue) && !data.DataSet->Eof())
            continue;
        bool broke = false;
        GroupBreak(*header, data, filled, footersShown, broke);
        return broke;
    }
    return false;
}

void PageBuildRun::GroupBreak(TznBand& group, TznBand& data, bool& filled, bool& footersShown, bool& broke)
{
    TznBand* innermost = Band(bkGroupHeader)->LastOfKind;

    if (data.FillList && !Recording()) {
        int64_t reserve = Band(FooterKind(1))->CalcHeight();
        for (TznBand* header = innermost; header; header = header->Prev) {
            if (header->GroupFooter)
                reserve += header->GroupFooter->CalcHeight();
            if (header == &group)
                break;
        }
        data.DrawEmptyRows(ClampCoordinate(reserve));
        filled = true;
    }

    EmitFootersBelow(data, false);
    for (TznBand* header = innermost; header && header != &group; header = header->Prev) {
        EmitBand(page_, header->GroupFooter);
        header->LineNo = 0;
    }
    EmitBand(page_, group.GroupFooter);

    if (data.DataSet->Eof()) {
        data.LineNo = 0;
        footersShown = true;
        return;
    }

    if (group.ForceNewPage && !Recording())
        StartNewPage(page_);
    StartGroups(group);
    ResetAggregates(*Band(bkMasterData), group.GroupLevel);
    AccumulateAggregates(*Band(bkMasterData));
    broke = true;
    EmitHeadersAbove(data, false);
    data.LineNo = 0;
}

void PageBuildRun::StartGroups(TznBand& header)
{
    header.InitGroupValues();
    for (TznBand* band = &header; band; band = band->Next) {
        ++band->LineNo;
        ++band->LineThroughNo;
        EmitBand(page_, band);
    }
}

void PageBuildRun::EmitHeadersAbove(TznBand& data, bool defer)
{
    const int level = (data.BandKind - 2) / 3;
    const int64_t above = data.Prev ? data.Prev->Y : 0;
    for (TznBand* header = Band(HeaderKind(level)); header; header = header->Next) {
        if (above < header->Y && header->Y < data.Y) {
            if (defer)
                Defer(header);
            else
                EmitBand(page_, header);
        }
    }
}

void PageBuildRun::EmitFootersBelow(TznBand& data, bool defer)
{
    const int level = (data.BandKind - 2) / 3;
    const int64_t below = data.Next ? data.Next->Y : std::numeric_limits<int32_t>::max();
    for (TznBand* footer = Band(FooterKind(level)); footer; footer = footer->Next) {
        if (data.Y < footer->Y && footer->Y < below) {
            if (defer)
                Defer(footer);
            else
                EmitBand(page_, footer);
        }
    }
}

void PageBuildRun::FlushDeferred()
{
    ++flushes_;
    // Taken out first: showing a band may build a sub-report, never this list.
    std::vector<TznBand*> bands;
    bands.swap(deferred_);
    for (TznBand* band : bands)
        if (BandHasObjects(band))
            EmitBand(page_, band);
}

// The page-building engine's new page (installed as BandEngine.StartNewPage).
void NewPage(TznPage& page)
{
    // A page that is only recorded draws nothing: its new pages are those of
    // the page that replays it.
    if (PageRun(page).Recording)
        return;
    if (CurrentReport)
        CurrentReport->DoProgress(PreparedPageNo + 1);
    EmitBand(page, page.Bands[bkColumnFooter]);
    FinishPendingPages(page, true);
    TznPageBuild& build = PageBuild(page);
    build.BottomLimit = PageBottomY(page);
    PreparedPages().AddPage(page);
    AppendActive = 0;
    EmitBand(page, page.Bands[bkOverlay]);
    build.CurY = PageTopY(page);
    EmitBand(page, page.Bands[bkPageHeader]);
    EmitBand(page, page.Bands[bkColumnHeader]);
}

// Shows a band, or records it while the page is recorded for a sub-report
// (installed as BandEngine.EmitBand).
void ShowBand(TznPage& page, TznBand& band)
{
    if (PageRun(page).Recording)
        RecordBandAction(page, &band, baShow);
    else
        band.Draw();
}

} // namespace

void InstallPageBuilder()
{
    BandEngine.StartNewPage = &NewPage;
    BandEngine.EmitBand = &ShowBand;
}

void BuildPage(TznPage& page)
{
    PageBuildRun run(page);
    run.Run();
}

void FinishPendingPages(TznPage& page, bool close)
{
    TznPageBuild& build = PageBuild(page);
    build.CurColumn = 0;
    build.CurX = PageLeftX(page);
    TznEMFPages& pages = PreparedPages();
    while (PreparedPageNo >= 0 && PreparedPageNo < pages.Count() && pages.Items(PreparedPageNo)->Metafile) {
        TPreparedPage& prepared = *pages.Items(PreparedPageNo);
        // A page whose canvas is closed already takes nothing more.
        if (prepared.Canvas) {
            PageCanvas = prepared.Canvas.get();
            if (!(AppendActive && PageFooterPending))
                EmitBand(page, page.Bands[bkPageFooter]);
            if (close)
                ClosePreparedPage(prepared);
        }
        ++PreparedPageNo;
    }
}

void FillEmptyRows(TznPage& page, TznBand& band)
{
    int64_t reserve = 0;
    for (int level = 1; level <= CurrentDataLevel && level <= MaxDataLevel; ++level) {
        TznBand* data = page.Bands[DataKind(level)];
        if (data && data->DataSet && IsLastRecord(*data->DataSet))
            reserve += page.Bands[FooterKind(level)]->CalcHeight();
    }
    band.DrawEmptyRows(ClampCoordinate(reserve));
}

bool IsLastRecord(TznDataset& dataSet)
{
    if (dataSet.RangeEnd == reCount)
        return static_cast<int64_t>(dataSet.RecordNo) >= static_cast<int64_t>(dataSet.RangeEndCount) - 1;
    if (auto* bound = dynamic_cast<TznDBDataSet*>(&dataSet)) {
        const int64_t count = DataSetRecordCount(bound->GetDataSet());
        return static_cast<int64_t>(dataSet.RecordNo) >= count - 1;
    }
    return false;
}

} // namespace zn
