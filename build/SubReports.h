#pragma once
// Sub-reports: a sub-report object in a band shows another template page
// inside the band's area. That page's data levels are run in recording
// mode (band actions, build/PageRun.h) each time the band is drawn, and the
// actions are then replayed at the object's place, column by column of the
// shown page and page by page of the band's page, until all are shown.
//
// Units: page pixels at 96 per inch.
#include <cstdint>

namespace zn {

class TznBand;
class TznPage;
class TznReport;
class TznSubReportView;

// Installs the sub-reports (BandEngine.InitSubReports, DoSubReports) and
// the table bands (BandEngine.DrawCrossIfAny). The program's and the tests'
// start-up call it next to InstallPageBuilder.
void InstallSubReportModule();

// While the bands of `page` are arranged: checks the page that the object
// shows and marks it as a sub-report page. The object's own page, or a page
// that leads back to it through its own sub-report objects, is a build
// error naming the object. A page index outside the report's pages marks
// nothing here; it is a build error when the object is shown. The answer
// is false when nothing was marked.
bool MarkSubReportPage(TznReport* report, TznPage& page, TznSubReportView& view);

// Records the pages of the band's sub-report objects (from
// TznBand::SubReportIndex on) and places them at the objects.
void RecordSubReports(TznBand& band);
// Replays them column by column and page by page; the band's page goes on
// below the lowest of them.
void ReplaySubReports(TznBand& band);

// Replays the recorded actions of a sub-report page from its replay
// position. 1 when interrupted (a band did not fit, or its own sub-reports
// must go on in the next column or page); the action stays current.
uint8_t ReplayBandActions(TznPage& page);

} // namespace zn
