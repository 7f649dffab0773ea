#pragma once
// What the run-time bands need of the rest of the building machinery: the
// build state of the template page being filled, its edges, and the
// operations of the page-building engine, the sub-reports and table bands
// and the band aggregates that a band calls while it draws. The draw events
// around every object are the report's own (TznReport::DoDrawObject and
// DoDrawedObject, raised on CurrentReport).
//
// Those operations belong to their own modules, which install them in
// BandEngine when they start (the tests install their own); what a band
// does while one is missing is said at each entry.
//
// Units: page pixels at 96 per inch.
#include <cstdint>

#include "model/Report.h" // TznDataSetOperation

namespace zn {

class TznBand;
class TznPage;

// Build state of a template page while its bands are built (run-time only,
// never stored). Band arranging and the page-building engine set it; the
// bands read it and move the page's y and column.
struct TznPageBuild {
    int32_t CurY = 0;            // where the next band goes on the prepared page being filled
    int32_t BottomLimit = 0;     // lowest y a band may reach there (page footer already kept free)
    int32_t CurColumn = 0;       // column being filled, from 0
    int32_t ColumnTopY = 0;      // y at which a further column starts (set by the column header band)
    int32_t CurX = 0;            // left x of the column being filled
    uint8_t IsSubReportPage = 0; // the page is shown by a sub-report object, not built on its own
    int32_t ColumnNo = 1;        // COLUMN#: table record whose cell is drawn, from 1
    int32_t CurrentNo = 1;       // CURRENT#: data records shown on the template page, from 1
};

// The build state of `page`, made on first use.
TznPageBuild& PageBuild(const TznPage& page);
// The build state of `page` when it has one, else nullptr (also for null).
TznPageBuild* FindPageBuild(const TznPage* page);
// Drops the build state of a page that is freed or whose build has ended.
void ForgetPageBuild(const TznPage* page);

// Page edges: a margin of 0 means the printable area of the page's metrics.
// BottomY also keeps the page footer band free when it has objects (valid
// only while the page's bands exist).
int32_t PageTopY(const TznPage& page);
int32_t PageBottomY(const TznPage& page);
int32_t PageLeftX(const TznPage& page);
int32_t PageRightX(const TznPage& page);

// The band exists and holds at least one object.
bool BandHasObjects(const TznBand* band);

// Operations of other building modules that the bands call.
struct TBandEngine {
    // The page-building engine: ends the prepared page being filled and
    // starts the next one (column footer, page footers, a new page with
    // overlay, page header and column header, y at the top). Missing: a
    // band that must go to a new page raises zn::Exception.
    void (*StartNewPage)(TznPage& page) = nullptr;
    // The page-building engine: shows a band, or records it while the page
    // is recorded for a sub-report. Missing: the band is drawn.
    void (*EmitBand)(TznPage& page, TznBand& band) = nullptr;
    // Sub-reports: records the pages of the band's sub-report objects
    // (from TznBand::SubReportIndex on) and replays them. Missing: sub-report
    // objects show nothing.
    void (*InitSubReports)(TznBand& band) = nullptr;
    void (*DoSubReports)(TznBand& band) = nullptr;
    // Table bands: draws the band's table cells when it has any. Missing:
    // no cells are drawn.
    void (*DrawCrossIfAny)(TznBand& band) = nullptr;
    // Band aggregates: raises OnDataSetWork for a step of the band's data
    // source. Missing: no event.
    void (*DoDataSetWork)(TznBand& band, TznDataSetOperation operation) = nullptr;
};

inline TBandEngine BandEngine;

// Marks a change of column or page for as long as it lives: the bands
// shown meanwhile (column footer, page footer, overlay, page and column
// headers) are drawn where they stand and never start a further column or
// page, so that a page header taller than the page body is drawn once and
// the build goes on.
class TPageChange {
public:
    TPageChange();
    ~TPageChange();
    TPageChange(const TPageChange&) = delete;
    TPageChange& operator=(const TPageChange&) = delete;
};
bool PageChanging();

// Runs the installed new page as a page change.
void StartNewPage(TznPage& page);
// Nothing for a null band.
void EmitBand(TznPage& page, TznBand* band);
void InitSubReports(TznBand& band);
void DoSubReports(TznBand& band);
void DrawCrossIfAny(TznBand& band);
void DoDataSetWork(TznBand& band, TznDataSetOperation operation);

} // namespace zn
