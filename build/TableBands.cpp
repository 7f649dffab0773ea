/*
 * Draws the cells of a table across a row band, from left to right, and goes on over further
 * prepared pages when the row is too wide. The hook starts DrawCross when a drawn band holds an
 * object that belongs to another band. DrawCross carries a running left edge x through the header,
 * data and footer bands; NextCrossPage may turn the page and reset x before a data or footer cell,
 * and DrawCrossCell then paints the cell there. All of them share the global PreparedPageNo,
 * PageCanvas and CurrentBand, so the page and canvas are put back at the end.
 */
#include "build/TableBands.h"

#include <algorithm>
#include <cstdint>

#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BandEngine.h"
#include "build/EMFPages.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Exception.h"

namespace zn {

namespace {

bool Stopped() { return BuildingReport && BuildingReport->Terminated; }

TznBand* TableBand(const TznBand& row, uint8_t kind) { return row.Page ? row.Page->Bands[kind] : nullptr; }

// x + width within the coordinate range.
int32_t Right(int64_t x, int64_t width) { return ClampCoordinate(x + width); }

void DrawCrossIfAnyHook(TznBand& band)
{
    for (const TznView* view : band.Objects) {
        // One foreign object is enough: DrawCross handles all the cells of the row in one go, so a
        // second call would draw them twice.
        if (view->Band != &band) {
            DrawCross(band);
            return;
        }
    }
}

} // namespace

void DrawCross(TznBand& row)
{
    // CrossDrawing is the guard against nesting: bands emitted by NextCrossPage during a table
    // must not start another one.
    if (CrossDrawing || !row.Page)
        return;
    TznPage& page = *row.Page;

    // Back on the row's first page and out of table drawing whatever happens.
    struct CrossGuard {
        int32_t pageNo = PreparedPageNo;
        CrossGuard() { CrossDrawing = 1; }
        ~CrossGuard()
        {
            // The row may have ended several pages further on. PageCanvas is changed back only if
            // the first page is still in the list and has a canvas.
            PreparedPageNo = pageNo;
            TznEMFPages* pages = BuildingReport ? BuildingReport->EMFPages.get() : nullptr;
            if (pages && pageNo >= 0 && pageNo < pages->Count() && pages->Items(pageNo)->Canvas)
                PageCanvas = pages->Items(pageNo)->Canvas.get();
            CrossDrawing = 0;
        }
        CrossGuard(const CrossGuard&) = delete;
        CrossGuard& operator=(const CrossGuard&) = delete;
    } guard;

    TznPageBuild& build = PageBuild(page);
    build.ColumnNo = 1;
    // 0 means that no cell has set the left edge yet; the data or footer band then starts at its
    // own X. With a header at X 40, width 100, and data cells 80 wide, three records stand at 140,
    // 220 and 300 and the footer at 380.
    int32_t x = 0;
    // Table cells fill their aggregate cells for the row band being drawn.
    CurrentBand = &row;

    TznBand* header = TableBand(row, bkTableHeader);
    if (BandHasObjects(header)) {
        DrawCrossCell(*header, row, header->X);
        x = Right(header->X, header->Width);
    }

    TznBand* data = TableBand(row, bkTableData);
    if (BandHasObjects(data)) {
        if (x == 0)
            x = data->X;
        if (TznDataset* source = data->DataSet) {
            source->First();
            DoDataSetWork(*data, opFirst);
            // Set again after DoDataSetWork, so that DoAggregate runs with the row as the current
            // band.
            CurrentBand = &row;
            DoAggregate(*data, opFirst);
            CrossRecordNo = 1;
            TznBand* master = CurrentPage ? CurrentPage->Bands[bkMasterData] : nullptr;
            TznDataset* masterSource = master ? master->DataSet : nullptr;
            if (masterSource) {
                // While the master source has records, the table's own source decides the end.
                // Once the master is at its end, the count decides instead: with MaxRecordCount 3,
                // cells 1, 2 and 3 are drawn and the loop ends when CrossRecordNo is 4.
                while ((!source->Eof() && !masterSource->Eof()) ||
                       (masterSource->Eof() && CrossRecordNo <= data->MaxRecordCount)) {
                    NextCrossPage(row, *data, x);
                    DrawCrossCell(*data, row, x);
                    x = Right(x, data->Width);
                    ++build.ColumnNo;
                    source->Next();
                    DoDataSetWork(*data, opNext);
                    CurrentBand = &row;
                    DoAggregate(*data, opNext);
                    if (Stopped())
                        break;
                    ++CrossRecordNo;
                }
            }
        }
    }

    TznBand* footer = TableBand(row, bkTableFooter);
    if (BandHasObjects(footer)) {
        if (x == 0)
            x = footer->X;
        NextCrossPage(row, *footer, x);
        DrawCrossCell(*footer, row, x);
    }
}

void NextCrossPage(TznBand& row, TznBand& cell, int32_t& x)
{
    TznPage& page = *row.Page;
    // A cell that just touches the right edge still fits: with the edge at 794, a cell 94 wide
    // stays at x 700 and moves on at 701. The sum is made in 64 bits so that it cannot overflow.
    if (static_cast<int64_t>(x) + cell.Width <= PageRightX(page))
        return;
    if (!BuildingReport || !BuildingReport->EMFPages)
        throw Exception("Nessun report in preparazione");
    TznEMFPages& pages = *BuildingReport->EMFPages;

    x = PageLeftX(page);
    ++PreparedPageNo;
    // A page after the current one may exist already, because DrawCross returns to the first page
    // after each row and the next wide row comes through the same pages again.
    if (PreparedPageNo >= pages.Count()) {
        pages.AddPage(page);
        // The overlay and the page header stand where a new page has them;
        // the row then goes on at its own height.
        TznPageBuild& build = PageBuild(page);
        // Kept because the overlay and page header are emitted from the page top and work with the
        // same CurY.
        const int32_t rowY = build.CurY;
        {
            TPageChange change;
            const int32_t savedX = build.CurX;
            const int32_t savedColumn = build.CurColumn;
            build.CurX = PageLeftX(page);
            build.CurColumn = 0;
            build.CurY = PageTopY(page);
            EmitBand(page, page.Bands[bkOverlay]);
            EmitBand(page, page.Bands[bkPageHeader]);
            build.CurX = savedX;
            build.CurColumn = savedColumn;
        }
        build.CurY = rowY;
        if (CurrentReport)
            CurrentReport->DoProgress(PreparedPageNo);
    } else {
        PageCanvas = pages.Items(PreparedPageNo)->Canvas.get();
    }
    CurrentBand = &row;

    TznBand* header = page.Bands[bkTableHeader];
    // x is not tested again after the repeated header. One call turns one page at most, so a cell
    // wider than a whole page is drawn there instead of turning pages for ever.
    if (page.RepeatTableHeader != 0 && BandHasObjects(header)) {
        DrawCrossCell(*header, row, PageLeftX(page));
        x = Right(PageLeftX(page), header->Width);
    }
}

void DrawCrossCell(TznBand& cell, TznBand& row, int32_t x)
{
    // A page whose canvas is closed already takes nothing more.
    if (BuildFailed || FirstPass || !PageCanvas)
        return;
    for (TznView* view : cell.Objects) {
        // An object is a cell of this row only when it is in both lists; the table band may hold
        // objects for other rows too.
        if (std::find(row.Objects.begin(), row.Objects.end(), view) == row.Objects.end())
            continue;
        const int32_t savedX = view->X;
        const int32_t savedY = view->Y;
        // The object's own X and Y count as offsets within the cell: X 5 in a cell at 140 is drawn
        // at 145. Right is just a clamped sum, so it serves for y as well.
        view->X = Right(view->X, x);
        view->Y = Right(view->Y, row.Y);
        view->Band = &row;
        if (auto* text = dynamic_cast<TznCustomMemoView*>(view))
            text->DrawMode = dmNormal;
        bool failed = false;
        try {
            if (CurrentReport)
                CurrentReport->DoDrawObject(view);
            view->Draw(*PageCanvas);
            if (CurrentReport)
                CurrentReport->DoDrawedObject(view);
        } catch (const Exception& e) {
            // The error is only noted here, so that the band and position below are restored
            // before the loop ends; the same object is drawn again for the next record.
            SetBuildError("Errore. " + e.message());
            failed = true;
        }
        view->Band = &cell;
        view->X = savedX;
        view->Y = savedY;
        if (failed)
            break;
    }
}

void InstallTableBands() { BandEngine.DrawCrossIfAny = &DrawCrossIfAnyHook; }

} // namespace zn
