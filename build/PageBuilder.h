#pragma once
// The page-building engine: walks the band tree of a template page (formed
// by BeginBuild, build/Arrange.h) and turns it into output on prepared
// pages. It walks up to three nested data levels (master, detail,
// subdetail) record by record, with groups on the master level, decides
// which band is shown when (page starts, columns, group breaks, level ends),
// keeps the counters that report expressions read (LINE#, LINETHROUGH#,
// CURRENT#) and moves to new columns and prepared pages.
//
// The preparation, for each template page that is not a sub-report page:
//     PageRun(page).Recording = 0;   // build/PageRun.h
//     BuildPage(page);
// between BeginBuild of all pages and EndBuild of the begun pages in
// reverse order. Between two template pages it hands the open prepared page
// over through AppendActive, PreparedPageNo, SavedCurY, SavedBottomY and
// PageFooterPending (model/EngineState.h).
//
// A sub-report page is built with Recording 1: its data levels are then
// recorded as band actions (build/PageRun.h) to be replayed where its
// sub-report object stands; the page's own fixed bands are not recorded.
//
// Units: page pixels at 96 per inch.

namespace zn {

class TznBand;
class TznDataset;
class TznPage;

// Installs the engine's new page and band showing into the bands' seams
// (BandEngine.StartNewPage, BandEngine.EmitBand). The program's and the
// tests' start-up call it before anything is built.
void InstallPageBuilder();

// Builds the template page into prepared pages of BuildingReport, or, while
// the page is recording, records its data levels. Exceptions from data
// sources, event handlers and aggregate arguments pass to the caller.
void BuildPage(TznPage& page);

// Draws the page footer on every prepared page from PreparedPageNo on that
// is not finished yet; with close set, closes their canvases.
void FinishPendingPages(TznPage& page, bool close);

// Repeats the data band as empty rows down to the space kept for the
// footers of the levels that stand on their last record. Used at the end of
// a level and by the replay of recorded band actions.
void FillEmptyRows(TznPage& page, TznBand& band);

// The data source stands on its last record: by its counted range, or for
// a source bound to a data set by that data set's record count; false for
// any other source.
bool IsLastRecord(TznDataset& dataSet);

} // namespace zn
