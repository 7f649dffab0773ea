#include "build/Band.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <typeinfo>

#include "build/BandCounters.h"
#include "build/BandEngine.h"
#include "expr/Expr.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Exception.h"

namespace zn {

namespace {

// A height no page holds: the forced move to the next column or page.
constexpr int32_t NeverFits = std::numeric_limits<int32_t>::max();

// Bands that flow down the page; the page footer, the overlay and the
// objects outside bands keep their own y.
bool IsFlowingKind(uint8_t kind) { return kind != bkPageFooter && kind != bkOverlay && kind != bkNone; }

// Kinds whose chained followers without a data source are measured and drawn together with the
// first band, as CalcBandHeight and Draw do.
bool IsChainedDataKind(uint8_t kind)
{
    return kind == bkMasterData || kind == bkDetailData || kind == bkSubDetailData;
}

TznCustomMemoView* AsText(TznView* view)
{
    // Asked for every object drawn: the text object itself, the common case,
    // is told by its exact type before the search through the hierarchy.
    if (view && typeid(*view) == typeid(TznMemoView))
        return static_cast<TznMemoView*>(view);
    return dynamic_cast<TznCustomMemoView*>(view);
}

// In DrawObject a missing canvas becomes a build error, because the call sits inside its try
// block; from CalcHeight the exception passes on to the caller.
TCanvas& DrawingCanvas()
{
    if (!PageCanvas)
        throw Exception("Nessuna pagina in costruzione su cui disegnare");
    return *PageCanvas;
}

int32_t ColumnFooterHeight(const TznPage& page)
{
    const TznBand* footer = page.Bands[bkColumnFooter];
    return footer ? footer->Height : 0;
}

// The addition is done in 64 bits and narrowed afterwards, so two large coordinates cannot
// overflow on the way.
int32_t Sum(int64_t a, int64_t b) { return ClampCoordinate(a + b); }

// A line height that divisions and counts can rely on.
int32_t UsableLineHeight(TznCustomMemoView& text) { return std::max(text.GetLineHeight(), 1); }

// Cuts the text object's height down to whole lines with its gaps; answers
// the space left below the last whole line, plus 1.
int32_t TrimToLines(TznCustomMemoView& text, int32_t lh)
{
    // With a line height of 15 and GapY 2, a height of 48 gives 3 lines, 45 + 4 + 1 = 50, which is
    // too much, so one line is dropped: the height becomes 35 and the answer is 48 - 35 + 1 = 14.
    // A height of 50 stays 50 and answers 1.
    const int64_t a = text.Height;
    int64_t c = (a / lh) * lh + 2 * static_cast<int64_t>(text.GapY) + 1;
    if (a < c)
        c -= lh;
    text.Height = ClampCoordinate(c);
    return ClampCoordinate(a - c + 1);
}

// Whole lines that the text object's current height holds.
int64_t LinesInHeight(const TznCustomMemoView& text, int32_t lh)
{
    // Inverse of the height formula of TrimToLines: 35 with GapY 2 and a line height of 15 gives
    // (35 - 4 - 1) / 15 = 2 lines. A height smaller than the gaps counts as 0 lines.
    return std::max<int64_t>((static_cast<int64_t>(text.Height) - 2 * static_cast<int64_t>(text.GapY) - 1) / lh, 0);
}

// The height of the lines not drawn yet, with the gaps.
int32_t RestHeight(const TznCustomMemoView& text, int32_t lh)
{
    // FirstLine counts the lines already drawn: 10 lines with FirstLine 6, a line height of 15 and
    // GapY 2 need 4 * 15 + 4 + 1 = 65. A FirstLine past the end leaves just the gaps.
    const int64_t lines = std::max<int64_t>(static_cast<int64_t>(text.DisplayLines.Count()) - text.FirstLine, 0);
    return ClampCoordinate(lines * lh + 2 * static_cast<int64_t>(text.GapY) + 1);
}

// Moves every other object that starts below `above` and whose left edge
// lies within its width down by d.
void ShiftObjectsBelow(const std::vector<TznView*>& objects, const TznView& above, int64_t d)
{
    // The bottom is taken from the height at the time of the call. DrawPageBreak calls this while
    // the text is still trimmed, so objects that start beside its undrawn part are moved too.
    const int64_t bottom = static_cast<int64_t>(above.Y) + above.Height;
    const int64_t right = static_cast<int64_t>(above.X) + above.Width;
    for (TznView* other : objects)
        if (other != &above && bottom < other->Y && above.X <= other->X && other->X <= right)
            other->Y = Sum(other->Y, d);
}

// Restores the object's position when a draw is done, whatever happened.
struct PositionGuard {
    TznView* view;
    int32_t x;
    int32_t y;
    // Only the position is kept; a height or width that the draw changes stays changed.
    explicit PositionGuard(TznView* v) : view(v), x(v->X), y(v->Y) {}
    ~PositionGuard()
    {
        view->X = x;
        view->Y = y;
    }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;
};

// Records a binding error against the band being bound: the "Banda:" line
// names it and no object line is added.
void BindingError(TznBand* band, const std::string& message)
{
    // SetBuildError is not told the band, so the current band and object are swapped around the
    // call and put back for whoever is being processed.
    TznBand* const savedBand = CurrentBand;
    TznView* const savedView = CurrentView;
    CurrentBand = band;
    CurrentView = nullptr;
    SetBuildError(message);
    CurrentBand = savedBand;
    CurrentView = savedView;
}

} // namespace

// ------------------------------------------------------------- life cycle

TznBand::TznBand(uint8_t kind, TznPage* page) : Page(page), BandKind(kind) { Aggregates.SetSorted(true); }

// The band is not unlinked from its predecessor, so a chain has to be freed from its first band;
// deleting one in the middle would leave the band before it pointing at freed memory.
TznBand::~TznBand()
{
    // The first band of a kind frees the whole chain; one at a time, so a
    // long chain needs no deep recursion.
    TznBand* next = Next;
    Next = nullptr;
    while (next) {
        TznBand* after = next->Next;
        // Cut before the delete, so that the follower's own destructor finds no chain and does not
        // free the bands this loop still has to visit.
        next->Next = nullptr;
        delete next;
        next = after;
    }
    Objects.clear();

    if (DataSet) {
        TznDataset* source = DataSet;
        try {
            source->Exit();
        } catch (const std::exception&) {
            // Giving the source back never fails the end of a build.
        }
        try {
            // DataSet is still set here because the step is handed just the band; it is cleared
            // afterwards. The step also runs when Exit raised.
            DoDataSetWork(*this, opExit);
        } catch (const std::exception&) {
            // An event handler that fails here cannot stop the bands being freed.
        }
        DataSet = nullptr;
    }

    // The cells are deleted under their real type, Variant here and TAggregateCells below, and
    // before Clear drops the pointers to them.
    for (int i = 0; i < Aggregates.Count(); ++i)
        delete Aggregates.ObjectAs<Variant>(i);
    Aggregates.Clear();
    for (int i = 0; i < CrossAggregates.Count(); ++i)
        delete CrossAggregates.ObjectAs<TAggregateCells>(i);
    CrossAggregates.Clear();

    // These globals may still name this band, and they would dangle once it is freed.
    if (CurrentBand == this)
        CurrentBand = nullptr;
    if (CollectBand == this)
        CollectBand = nullptr;
    if (AggregateBand == this)
        AggregateBand = nullptr;
}

// ---------------------------------------------------------------- binding

void TznBand::InitDataSet(const std::string& name)
{
    // A group header works from its condition expression, so a name passed for it is neither
    // looked up nor reported as unknown.
    if (BandKind == bkGroupHeader)
        return;

    TznDataset* source = nullptr;
    // The owner's components come first. One with the right name but another class ends the search
    // with an exception, even if the declared sources hold a match.
    if (CurrentReport && CurrentReport->Owner()) {
        if (TComponent* component = CurrentReport->Owner()->FindComponent(name)) {
            source = dynamic_cast<TznDataset*>(component);
            if (!source)
                throw Exception("Invalid class typecast");
        }
    }
    if (!source && CurrentReport && CurrentReport->DataSets) {
        const int index = CurrentReport->DataSets->IndexOf(name);
        if (index >= 0)
            source = CurrentReport->DataSets->ObjectAs<TznDataset>(index);
    }

    if (!source) {
        if (!name.empty())
            BindingError(this, "Non è stato trovato il znDataset: " + name);
        return;
    }

    // The control flag and the error text exist only on TznDBDataSet, so other sources skip both
    // steps. A failed opening shows as a non-empty LastError after Init; the band then returns
    // with DataSet null and counts as having no source.
    auto* bound = dynamic_cast<TznDBDataSet*>(source);
    if (bound && CurrentReport)
        bound->DisableControls = CurrentReport->DisableDataSetControls;
    source->Init();
    if (bound && !bound->LastError.empty()) {
        BindingError(this, bound->LastError);
        return;
    }
    // Held before the event, so that a failing handler still leaves the
    // source to be given back when the band is freed.
    DataSet = source;
    DoDataSetWork(*this, opInit);
}

// -------------------------------------------------------------- measuring

int32_t TznBand::CalcHeight()
{
    CurrentBand = this;
    // Starting from the design height keeps the result from falling below it. With Height 40, a
    // text at Y 30 that measures 25 high gives 55; objects that are not text do not count.
    CalcMaxBottom = Height;
    for (TznView* view : Objects) {
        TznCustomMemoView* text = AsText(view);
        if (!text || view->Band != this)
            continue;
        text->DrawMode = dmMeasure;
        if (CurrentReport)
            CurrentReport->DoDrawObject(view);
        view->Draw(DrawingCanvas());
        if (CurrentReport)
            CurrentReport->DoDrawedObject(view);
        CalcMaxBottom = std::max(CalcMaxBottom, Sum(view->Y, view->Height));
    }
    return CalcMaxBottom;
}

// A text at Y 10 with design height 20 that grew to 50 pushes an object at Y 35 down by 30 to Y
// 65; if that object is 15 high, height becomes at least 80. Shifts add up: with three objects
// stacked and listed top down, the third moves by the growth of both texts above it.
void TznBand::StretchObjects(int32_t& height)
{
    for (TznView* grown : Objects) {
        TznCustomMemoView* text = AsText(grown);
        if (!text || !text->IsStretched())
            continue;
        // The comparison uses the bottom before growth, since the grown bottom may already reach
        // past the objects that have to move.
        const int64_t designBottom = static_cast<int64_t>(grown->Y) + grown->DesignHeight;
        const int64_t left = grown->X;
        const int64_t right = static_cast<int64_t>(grown->X) + grown->Width;
        const int64_t growth = static_cast<int64_t>(grown->Height) - grown->DesignHeight;
        for (TznView* below : Objects) {
            if (below == grown || !(designBottom < below->Y))
                continue;
            const int64_t belowRight = static_cast<int64_t>(below->X) + below->DesignWidth;
            const bool rightInside = left <= belowRight && belowRight <= right;
            const bool leftInside = left <= below->X && below->X <= right;
            if (!rightInside && !leftInside)
                continue;
            // -1 marks an object not moved yet, so a second shift does not overwrite the original
            // Y. DoDraw sets the mark before this call and restores from it after drawing.
            if (below->StretchSavedY == -1)
                below->StretchSavedY = below->Y;
            below->Y = Sum(below->Y, growth);
            height = std::max(height, Sum(below->Y, below->Height));
        }
    }
}

// ---------------------------------------------------------------- drawing

void TznBand::DrawObject(TznView* view, uint8_t mode)
{
    if (BuildFailed)
        return;
    // The current page and band are set even when nothing is drawn, as in the first pass or for an
    // object that belongs to another band.
    CurrentPage = Page;
    CurrentBand = this;
    if (view->Band != this || FirstPass)
        return;

    PositionGuard guard(view);
    if (BandKind != bkNone) {
        const TznPageBuild& build = PageBuild(*Page);
        // The X shift is the distance of the current column from the left page edge: with
        // PageLeftX 40 and CurX 340, an object at X 60 is drawn at 360. Y turns from band-relative
        // to page-relative. Objects outside bands skip both.
        view->X = Sum(view->X, static_cast<int64_t>(build.CurX) - PageLeftX(*Page));
        view->Y = Sum(view->Y, Y);
    }
    if (TznCustomMemoView* text = AsText(view))
        text->DrawMode = mode;
    try {
        if (CurrentReport)
            CurrentReport->DoDrawObject(view);
        view->Draw(DrawingCanvas());
        if (CurrentReport)
            CurrentReport->DoDrawedObject(view);
    } catch (const Exception& e) {
        // Only zn::Exception becomes a build error. Other exceptions pass on, and the guard
        // outside the try still puts the object back.
        SetBuildError("Errore. " + e.message());
    }
}

// Objects listed after the first sub-report object are not drawn by this call. The answer 1 tells
// DoDraw not to add the band's height to CurY; a terminated report answers 0.
uint8_t TznBand::DrawObjects(uint8_t mode)
{
    for (size_t i = 0; i < Objects.size(); ++i) {
        TznView* view = Objects[i];
        if (view->ObjectType == okSubReport) {
            SubReportIndex = static_cast<int32_t>(i);
            InitSubReports(*this);
            DoSubReports(*this);
            return 1;
        }
        DrawObject(view, mode);
        if (BuildingReport && BuildingReport->Terminated)
            return 0;
    }
    return 0;
}

uint8_t TznBand::CheckPageBreak(int32_t y, int32_t height, uint8_t testOnly)
{
    TznPageBuild& build = PageBuild(*Page);
    // Touching the limit still fits: with BottomLimit 1000, a column footer of 30 and y 900, a
    // height of 70 fits and 71 does not. The 64-bit sum lets NeverFits be added without wrapping
    // round.
    const int64_t bottom = static_cast<int64_t>(y) + height + ColumnFooterHeight(*Page);
    if (bottom <= build.BottomLimit)
        return 0;
    if (testOnly)
        return 1;
    // With 3 columns, breaks in columns 0 and 1 move right and a break in column 2 starts a new
    // page. The footer comes before the move so that it belongs to the column being left, and the
    // header after it. The band's own Y is not changed here, so callers must take it from CurY
    // again.
    if (build.CurColumn < static_cast<int64_t>(Page->ColumnCount) - 1) {
        TPageChange change;
        EmitBand(*Page, Page->Bands[bkColumnFooter]);
        ++build.CurColumn;
        build.CurX = Sum(build.CurX, static_cast<int64_t>(Page->ColumnWidth) + Page->ColumnGap);
        build.CurY = build.ColumnTopY;
        EmitBand(*Page, Page->Bands[bkColumnHeader]);
    } else {
        StartNewPage(*Page);
    }
    return 1;
}

void TznBand::DrawPageBreak(uint8_t mode)
{
    // The loop below rewrites Y and Height as it goes, so the layout on entry is kept here.
    // Pending marks the objects that still have something to draw.
    for (TznView* view : Objects) {
        view->Pending = 1;
        view->SplitSaved = {view->X, view->Y, view->Width, view->Height};
    }

    // A test without side effects: a band that fits is drawn in the ordinary way, without
    // splitting.
    if (CheckPageBreak(Y, CalculatedHeight, 1) == 0) {
        DrawObjects(mode);
    } else {
        // Draws the lines of a text object from FirstLine that its height
        // holds, and leaves FirstLine at the first line not drawn: past the
        // last line when all were drawn, so that no line is drawn twice when
        // the object's box reaches on. The first pass draws nothing, so there
        // the lines that would have been drawn are counted instead, for the
        // rest to be measured right.
        auto drawLines = [this](TznCustomMemoView& text, int32_t lh) {
            const int32_t before = text.FirstLine;
            const int32_t count = text.DisplayLines.Count();
            const int64_t left = static_cast<int64_t>(count) - before;
            const int64_t fit = LinesInHeight(text, lh);
            DrawObject(&text, dmContinue);
            if (BuildFailed || text.Band != this)
                return;
            // With 10 lines, FirstLine 0 and room for 4, FirstLine becomes 4; with room for 10 or
            // more it becomes 10.
            if (FirstPass)
                text.FirstLine = fit >= left ? count : ClampCoordinate(before + fit);
            else if (text.FirstLine == before && fit >= left)
                text.FirstLine = count;
        };

        int32_t lowest = 0;
        // The band stands at the top of a page that this split started: an
        // object that does not fit there never will, and is drawn whole
        // there (past the bottom limit) so that the split ends.
        bool freshPage = false;
        // Each round fills one column or page. Object tops are relative to the part of the band
        // drawn in that round, because the round ends by subtracting avail: an object at Y 250
        // with avail 200 is at 50 in the next round, and a negative Y means it began earlier.
        for (;;) {
            const TznPageBuild& build = PageBuild(*Page);
            // Never below 0: a band starting under the limit moves its
            // objects down nothing before the next page.
            const int32_t avail = ClampCoordinate(std::max<int64_t>(
                static_cast<int64_t>(build.BottomLimit) - ColumnFooterHeight(*Page) - Y - 2, 0));
            // Reset in each round, because CurY must finally move by just the part that stands on
            // the last column or page.
            lowest = 0;

            for (TznView* view : Objects) {
                if (BuildFailed)
                    break;
                if (!view->Pending)
                    continue;
                TznCustomMemoView* text = AsText(view);
                const int64_t bottom = static_cast<int64_t>(view->Y) + view->Height;

                if (view->Y >= 0 && view->Y < avail) {
                    if (bottom < avail) {
                        DrawObject(view, mode);
                        lowest = std::max(lowest, ClampCoordinate(bottom));
                        view->Pending = 0;
                        continue;
                    }
                    // An object that does not fit is moved to avail, which is Y 0 in the next
                    // round. Not fitting at Y 0 of a fresh page would repeat for ever, so there it
                    // is drawn as it is.
                    const bool stuck = freshPage && view->Y == 0;
                    if (text) {
                        const int32_t lh = UsableLineHeight(*text);
                        const int32_t saved = text->Height;
                        // Example: avail 268, Y 200, line height 15, GapY 2. The room is 69,
                        // trimmed to 65 for 4 lines, and g is 5.
                        text->Height = Sum(static_cast<int64_t>(avail) - text->Y, 1);
                        int32_t g = TrimToLines(*text, lh);
                        if (text->Height < lh) {
                            if (stuck) {
                                text->Height = saved;
                                DrawObject(view, mode);
                                lowest = std::max(lowest, ClampCoordinate(bottom));
                                view->Pending = 0;
                                continue;
                            }
                            // Not one line fits: the whole object goes to the next page.
                            ShiftObjectsBelow(Objects, *text, static_cast<int64_t>(avail) - text->Y);
                            text->Y = avail;
                            g = 0;
                        } else {
                            // The text starts here, so any line position left from an earlier
                            // record is dropped. Later rounds go on from the FirstLine that
                            // drawLines leaves.
                            text->FirstLine = 0;
                            drawLines(*text, lh);
                            ShiftObjectsBelow(Objects, *text, g);
                        }
                        // The blank strip under the last whole line is added to the full height,
                        // so that what remains is not measured too short. A text of 125 at Y 200
                        // that left g 5 becomes 130; with avail 268 its bottom is at 62 in the
                        // next round instead of 57.
                        text->Height = Sum(saved, g);
                    } else if (stuck) {
                        DrawObject(view, mode);
                        lowest = std::max(lowest, ClampCoordinate(bottom));
                        view->Pending = 0;
                    } else {
                        // An object that is not text cannot be cut, so it moves whole to the top
                        // of the next column or page.
                        view->Y = avail;
                    }
                } else if (text && view->Y < 0 && bottom >= 0) {
                    if (text->FirstLine >= text->DisplayLines.Count()) {
                        // Every line was drawn before the break.
                        view->Pending = 0;
                        continue;
                    }
                    const int32_t lh = UsableLineHeight(*text);
                    const int32_t savedY = text->Y;
                    const int32_t savedHeight = text->Height;
                    // The text began in an earlier round and its rest may end here. With a line
                    // height of 15 the threshold is 7: a bottom of 8 is drawn and 7 is dropped.
                    if (bottom < avail) {
                        // The rest ends on this page; half a line or less is not drawn.
                        if (bottom > lh / 2) {
                            text->Y = 0;
                            // The height comes from the lines really left, since the bottom
                            // carried over from the earlier rounds is only approximate.
                            text->Height = RestHeight(*text, lh);
                            drawLines(*text, lh);
                            lowest = std::max(lowest, text->Height);
                        }
                        // The drawing at Y 0 was temporary; the closing subtraction of the round
                        // needs the running position.
                        text->Y = savedY;
                        text->Height = savedHeight;
                        view->Pending = 0;
                    } else {
                        text->Y = 0;
                        text->Height = avail;
                        const int32_t g = TrimToLines(*text, lh);
                        // Not one line fits even on a fresh page, so the rest is drawn past the
                        // limit and the object is finished; otherwise the loop would not end.
                        if (freshPage && LinesInHeight(*text, lh) == 0) {
                            text->Height = RestHeight(*text, lh);
                            drawLines(*text, lh);
                            lowest = std::max(lowest, text->Height);
                            text->Y = savedY;
                            text->Height = savedHeight;
                            view->Pending = 0;
                        } else {
                            drawLines(*text, lh);
                            text->Y = savedY;
                            text->Height = Sum(savedHeight, g);
                        }
                    }
                } else if (freshPage && avail == 0) {
                    // Nothing at all fits on a fresh page.
                    DrawObject(view, mode);
                    lowest = std::max(lowest, ClampCoordinate(std::max<int64_t>(bottom, 0)));
                    view->Pending = 0;
                }
                // Any other object starts lower down and waits.
            }

            bool pending = false;
            for (TznView* view : Objects) {
                // Finished objects are shifted too, so that the whole band keeps one common
                // origin.
                view->Y = Sum(view->Y, -static_cast<int64_t>(avail));
                pending = pending || view->Pending;
            }
            // A build error leaves objects pending, so it must end the loop by itself.
            if (!pending || BuildFailed)
                break;
            // NeverFits forces the move, so the y passed does not matter.
            CheckPageBreak(Y, NeverFits, 0);
            // After a change of column CurColumn is above 0, so just a new page counts as fresh.
            // An object too tall for a later column thus gets one more chance on a new page.
            freshPage = PageBuild(*Page).CurColumn == 0;
            Y = PageBuild(*Page).CurY;
        }
        CalculatedHeight = lowest;
    }

    // Back to the layout on entry, which may already be stretched; DoDraw undoes the stretching
    // afterwards. X needs no restoring because DrawObject puts it back.
    for (TznView* view : Objects) {
        view->Y = view->SplitSaved.Y;
        view->Height = view->SplitSaved.Height;
    }
    TznPageBuild& build = PageBuild(*Page);
    build.CurY = Sum(build.CurY, CalculatedHeight);
}

void TznBand::DoDraw()
{
    // A band without objects takes no space here: CurY stays where it is, whatever the band's
    // height.
    if (Objects.empty())
        return;
    struct BandYGuard {
        TznBand* band;
        int32_t y;
        ~BandYGuard() { band->Y = y; }
    } guard{this, Y};

    // A band drawn as part of a page change must not break, or it would start another change in
    // the middle of the first.
    const bool flowing = IsFlowingKind(BandKind);
    // The bands of a page change are drawn where they stand.
    const bool mayBreak = flowing && !PageChanging();
    if (flowing)
        Y = PageBuild(*Page).CurY;

    // The grown height has to be known before the break test, so measuring and stretching come
    // first. A splitting band skips the test because DrawPageBreak breaks where its lines allow.
    if (Stretched) {
        int32_t h = CalcHeight();
        for (TznView* view : Objects)
            view->StretchSavedY = -1;
        StretchObjects(h);
        CalculatedHeight = h;
        if (!AllowSplit) {
            if (mayBreak)
                CheckPageBreak(Y, h, 0);
            Y = PageBuild(*Page).CurY;
        }
        if (AllowSplit) {
            DrawPageBreak(dmAfterMeasure);
        } else {
            const uint8_t interrupted = DrawObjects(dmAfterMeasure);
            DrawCrossIfAny(*this);
            if (!interrupted) {
                TznPageBuild& build = PageBuild(*Page);
                build.CurY = Sum(build.CurY, h);
            }
        }
        for (TznView* view : Objects) {
            if (view->StretchSavedY != -1) {
                view->Y = view->StretchSavedY;
                view->StretchSavedY = -1;
            }
        }
    } else {
        if (mayBreak && !AllowSplit)
            CheckPageBreak(Y, Height, 0);
        if (flowing)
            Y = PageBuild(*Page).CurY;
        if (AllowSplit) {
            // DrawPageBreak reads CalculatedHeight and works on measured texts, so a splitting
            // band is measured even when it is not stretched.
            CalculatedHeight = CalcHeight();
            DrawPageBreak(dmAfterMeasure);
        } else {
            const uint8_t interrupted = DrawObjects(dmNormal);
            DrawCrossIfAny(*this);
            if (flowing && !interrupted) {
                TznPageBuild& build = PageBuild(*Page);
                build.CurY = Sum(build.CurY, Height);
            }
        }
    }
}

int32_t TznBand::CalcBandHeight()
{
    // The first band and its followers without a source are tested as one block: heights of 30, 20
    // and 20 ask for room for 70. Each is measured, stretched or not.
    if (IsChainedDataKind(BandKind) && Next && !Next->DataSet) {
        int64_t sum = CalcHeight();
        for (TznBand* band = Next; band; band = band->Next)
            sum += band->CalcHeight();
        return ClampCoordinate(sum);
    }
    return Stretched ? CalcHeight() : Height;
}

uint8_t TznBand::Draw()
{
    const bool announced = View && !Objects.empty();
    if (announced && CurrentReport)
        CurrentReport->DoDrawObject(View);

    uint8_t result = 0;
    TznPageBuild& build = PageBuild(*Page);
    // A hidden band answers 0 and leaves CurY alone, which also makes DrawEmptyRows stop.
    if (View && !View->Visible) {
        result = 0;
    } else if (FillingEmptyRows) {
        // Objects are placed by hand here because DrawObject is not used: with a column width of
        // 300 and a gap of 20, column 2 shifts them by 640.
        const int64_t shiftX = (static_cast<int64_t>(Page->ColumnWidth) + Page->ColumnGap) * build.CurColumn;
        for (TznView* view : Objects) {
            const int32_t savedX = view->X;
            const int32_t savedY = view->Y;
            view->Y = Sum(view->Y, build.CurY);
            view->X = Sum(view->X, shiftX);
            // The last record may have left a grown height, while CurY moves by the band's design
            // height.
            view->Height = view->DesignHeight;
            // On the page being filled: the canvas of the object's last
            // drawing may belong to an earlier page.
            view->Canvas = PageCanvas;
            view->DrawBackground();
            view->DrawFrame();
            view->X = savedX;
            view->Y = savedY;
        }
        build.CurY = Sum(build.CurY, Height);
        result = 1;
    } else {
        // Remembers where the column header starts, so that CheckPageBreak can begin the next
        // column at the same height.
        if (BandKind == bkColumnHeader)
            build.ColumnTopY = build.CurY;
        if (BandKind == bkPageFooter)
            Y = build.BottomLimit;
        if (!Objects.empty()) {
            // Footers show the values of the last record of their level: at
            // a group break the source already stands on the next group.
            const TznPage* page = CurrentPage ? CurrentPage : Page;
            TznBand* dataBand = nullptr;
            if (BandKind == bkMasterFooter || BandKind == bkGroupFooter)
                dataBand = page->Bands[bkMasterData];
            else if (BandKind == bkDetailFooter)
                dataBand = page->Bands[bkDetailData];
            else if (BandKind == bkSubDetailFooter)
                dataBand = page->Bands[bkSubDetailData];
            bool steppedBack = false;
            if (dataBand && dataBand->DataSet && !dataBand->DataSet->Eof()) {
                dataBand->DataSet->Prior();
                DoDataSetWork(*dataBand, opPrior);
                steppedBack = true;
            }
            // Undoes the step back once at most, since the flag is cleared first. Both ways out of
            // the drawing call it, so the source is again on the record the caller left it on.
            auto stepForward = [&] {
                if (steppedBack) {
                    steppedBack = false;
                    dataBand->DataSet->Next();
                    DoDataSetWork(*dataBand, opNext);
                }
            };

            if (IsFlowingKind(BandKind)) {
                const int64_t needed = static_cast<int64_t>(CalcBandHeight()) + build.CurY;
                if (needed > build.BottomLimit && !AllowSplit && !PageChanging()) {
                    result = 1;
                    // On a sub-report page the band does not break by itself: it answers 1 with
                    // nothing drawn, after the source was stepped forward again.
                    if (build.IsSubReportPage) {
                        stepForward();
                        return 1;
                    }
                    CheckPageBreak(0, NeverFits, 0);
                }
            }

            // Assumed done before drawing, so the answer changes only if the flag is cleared while
            // the band is drawn.
            SubReportsDone = 1;
            if (IsChainedDataKind(BandKind) && Next && !Next->DataSet) {
                for (TznBand* band = this; band; band = band->Next)
                    band->DoDraw();
            } else {
                DoDraw();
                // For data bands and group headers the forced new page is not acted on here.
                if (ForceNewPage && !IsChainedDataKind(BandKind) && BandKind != bkGroupHeader)
                    StartNewPage(*Page);
            }
            if (!SubReportsDone)
                result = 1;
            stepForward();
        }
    }

    if (announced && CurrentReport)
        CurrentReport->DoDrawedObject(View);
    return result;
}

void TznBand::DrawEmptyRows(int32_t reserve)
{
    TznPageBuild& build = PageBuild(*Page);
    // The flag must not outlive the rows, also when a row's drawing raises.
    struct Filling {
        uint8_t& flag;
        explicit Filling(uint8_t& f) : flag(f) { flag = 1; }
        ~Filling() { flag = 0; }
    } filling(FillingEmptyRows);
    // With BottomLimit 1000, CurY 700, reserve 40 and Height 50, five rows are drawn; the 10
    // pixels then left do not hold another.
    while (static_cast<int64_t>(build.BottomLimit) - build.CurY - reserve >= Height) {
        const int32_t before = build.CurY;
        Draw();
        if (build.CurY <= before)
            break;
    }
}

// ------------------------------------------------------- groups and memos

void TznBand::InitGroupValues()
{
    CurrentBand = this;
    for (TznBand* band = this; band; band = band->Next) {
        try {
            // The value is evaluated into a local first, so a failing condition leaves the
            // header's previous group value as it was. The loop still goes on to the next header.
            Variant value;
            EvaluateExpression(band->GroupCondition, value);
            band->GroupValue = value;
        } catch (const Exception& e) {
            SetBuildError("Errore. " + e.message());
        }
    }
}

void TznBand::PrecalcMemos()
{
    CurrentBand = this;
    for (TznView* view : Objects) {
        auto* memo = dynamic_cast<TznMemoView*>(view);
        if (!memo)
            continue;
        CurrentView = memo;
        // Expanding the memo may change its highlight state, so the state is noted before and put
        // back as -1 or 0.
        const bool highlighted = memo->HighlightActive != 0;
        memo->ExpandMemo();
        memo->HighlightActive = highlighted ? -1 : 0;
    }
}

// ---------------------------------------------------------------- seams

void InstallBandModule()
{
    EngineHooks.BandKindOf = [](const TznBand* band) { return static_cast<TBandKind>(band->BandKind); };
    BandDataSource = [](const TznBand& band) { return band.DataSet; };
    MemoBandReaders.Stretched = [](const TznBand& band) { return band.Stretched != 0; };
    MemoBandReaders.Height = [](const TznBand& band) { return band.Height; };
    MemoBandReaders.CalculatedHeight = [](const TznBand& band) { return band.CalculatedHeight; };
    BandCounters.LineNo = [](const TznBand& band) { return band.LineNo; };
    BandCounters.LineThroughNo = [](const TznBand& band) { return band.LineThroughNo; };
    // The page may have no build state when a counter is read; FindPageBuild then gives null and
    // the counter reads 0.
    BandCounters.ColumnNo = [](const TznPage& page) {
        const TznPageBuild* build = FindPageBuild(&page);
        return build ? build->ColumnNo : 0;
    };
    BandCounters.CurrentNo = [](const TznPage& page) {
        const TznPageBuild* build = FindPageBuild(&page);
        return build ? build->CurrentNo : 0;
    };
}

} // namespace zn
