#pragma once
// Run-time bands: the form one band object of a template page takes for
// one build pass. A band binds its data source, measures its height when
// its texts may grow, tests whether it fits in the current column, moves to
// the next column or prepared page, draws its objects on the canvas of the
// prepared page being filled (with the report's draw events), splits itself
// across pages at whole text lines when allowed, and keeps the group values
// and line counters that report expressions read.
//
// Units: page pixels at 96 per inch. While a band is drawn its Y is the
// page y; afterwards it is back at its arranged top, and so are its objects.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Kinds.h"
#include "platform/StringList.h"
#include "platform/Variant.h"

namespace zn {

class TznBandView;
class TznDataset;
class TznPage;
class TznView;

// The cells of one aggregate call across a table row, one per table record.
using TAggregateCells = std::vector<Variant>;

class TznBand {
public:
    // A band of `kind` on `page` with empty lists; LineNo and LineThroughNo
    // are 1, everything else zero or null.
    TznBand(uint8_t kind, TznPage* page);
    // Frees the rest of its chain (Next onward), gives its data source back
    // (Exit and the opExit step) and disposes its aggregate cells. Never raises.
    ~TznBand();
    TznBand(const TznBand&) = delete;
    TznBand& operator=(const TznBand&) = delete;

    // Binds the data source of that name (a component of the current
    // report's owner, else one of the report's declared sources) and
    // initialises it. A source that fails to open, or a name that matches
    // nothing, is a build error naming this band; the band then has no
    // source. A component of that name that is not a data source raises
    // zn::Exception "Invalid class typecast"; a failing filter raises too.
    // Group headers bind nothing; an empty name binds nothing silently.
    void InitDataSet(const std::string& name);

    // The band's height after a measuring draw of its text objects: at least
    // its design height.
    int32_t CalcHeight();
    // Moves the objects below grown stretched text objects down by their
    // growth; height grows to hold the lowest object moved.
    void StretchObjects(int32_t& height);
    // Draws one object of the band at the band's page position, between the
    // draw events. A zn::Exception from the draw or the events is the build
    // error "Errore. " + its message.
    void DrawObject(TznView* view, uint8_t mode);
    // 0 when y + height fits above the bottom limit with the column footer
    // kept free. Otherwise 1, and, unless only testing, the next column (the
    // column footer and header shown) or a new page.
    uint8_t CheckPageBreak(int32_t y, int32_t height, uint8_t testOnly);
    // Draws a band that may split, object by object, across columns and
    // pages at whole text lines; CalculatedHeight is set by the caller.
    void DrawPageBreak(uint8_t mode);
    // Places the band at the page's y, stretches, breaks, draws and moves
    // the page's y below it.
    void DoDraw();
    // The height the fit test of Draw uses.
    int32_t CalcBandHeight();
    // Shows the band. 1 when it was not (fully) shown here and must be
    // retried on the next column or page.
    uint8_t Draw();
    // Stores the condition value of this group header and of every one after
    // it in the chain.
    void InitGroupValues();
    // Expands every text object of the band once.
    void PrecalcMemos();
    // Draws the objects in order; at the first sub-report object runs the
    // sub-reports and answers 1.
    uint8_t DrawObjects(uint8_t mode);

    // Repeats the band as empty rows (frames and backgrounds only) while the
    // space between the page's y and its bottom limit, less `reserve`, holds
    // the band's height. Stops at a row that does not move the page's y (an
    // invisible band, a height of 0 or less).
    void DrawEmptyRows(int32_t reserve);

    TznPage* Page;                 // template page the band belongs to
    uint8_t BandKind;              // TBandKind
    TznBand* Next = nullptr;       // chain of the bands of one kind, by ascending top
    TznBand* Prev = nullptr;
    TznBand* LastOfKind = nullptr; // on the first band of a kind: the last of the chain
    TznBandView* View = nullptr;   // band object the band was formed from; null for a kind without one
    int32_t X = 0;                 // left and width of the band object (table bands)
    int32_t Width = 0;
    int32_t Y = 0;                 // arranged top; the page y while the band is drawn
    int32_t Height = 0;            // design height
    int32_t CalculatedHeight = 0;  // height of the current drawing (stretched or split band)
    std::vector<TznView*> Objects; // not owned: plain objects, table cells, sub-report objects
    TznDataset* DataSet = nullptr; // bound data source, not owned
    uint8_t PrintIfDetailEmpty = 0;
    uint8_t ForceNewPage = 0;
    uint8_t Stretched = 0;
    uint8_t AllowSplit = 0;
    uint8_t FillList = 0;
    std::string GroupCondition;    // group header: the condition expression
    Variant GroupValue;            // group header: the condition's value for the current group
    TznBand* GroupFooter = nullptr;// group header: the paired footer
    uint8_t GroupLevel = 0;        // group header and footer: nesting, 0 innermost
    int32_t LineNo = 1;            // LINE#
    int32_t LineThroughNo = 1;     // LINETHROUGH#
    uint8_t FillingEmptyRows = 0;  // the band is being repeated as empty rows

    // Sub-report state.
    int32_t SubReportIndex = 0;    // index in Objects of the first sub-report object
    int32_t SubReportBottom = 0;   // lowest y the sub-reports reached on the current column or page
    uint8_t SubReportsDone = 0;    // all sub-reports finished on the current column or page
    std::vector<uint8_t> SubPageDone; // per sub-report object from SubReportIndex: its page is replayed

    // Aggregate state.
    int32_t RecordCount = 0;       // records accumulated since the last reset
    int32_t ResetCount = 0;        // resets in this build pass
    int32_t MaxRecordCount = 0;    // most table records accumulated in one row
    TStringList Aggregates;        // sorted: aggregate key -> Variant cell (owned)
    TStringList CrossAggregates;   // aggregate key -> TAggregateCells (owned)
};

// Installs the seams through which the model and the resolver read the
// run-time bands: the band's kind for the build error's "Banda:" line, its
// data source for plain field names, what text objects read of their band,
// and the counters LINE#, LINETHROUGH#, COLUMN# and CURRENT#. The program's
// and the tests' start-up call it before the engine starts.
void InstallBandModule();

} // namespace zn
