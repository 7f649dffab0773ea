#pragma once
// Band arranging: before a template page is built in a build pass, its band
// objects and report objects become a tree of run-time bands (one per band
// object, one empty band for each kind without band object, the bands of a
// kind chained by their tops, group headers paired with group footers,
// every other object in the band whose area holds its top), the data bands
// are bound to their data sources, and every text object is expanded once
// so that its aggregate calls register their cells. At the end of the pass
// the bands are freed and the objects get their design geometry back.
//
// A build pass calls BeginBuild for every template page in list order
// (stopping once BuildFailed is set), then BuildPage (build/PageBuilder.h)
// for every page that is not a sub-report page, then EndBuild for every
// begun page in reverse order.
//
// The page edges that every later step measures against are PageTopY,
// PageBottomY, PageLeftX and PageRightX of build/BandEngine.h.
//
// Units: page pixels at 96 per inch.

namespace zn {

class TznPage;

// Forms the page's 22 bands, arranges them, binds the data sources and runs
// the aggregate pre-pass; sets CURRENT# and COLUMN# to 1. A build error
// stops it early (the page is then not prepared). Exceptions from binding
// (a component of a data source's name that is not a data source, a failing
// filter) pass to the caller; EndBuild must still be called.
void BeginBuild(TznPage& page);

// Frees the page's bands (CurrentBand is emptied) and, when they were
// arranged in this pass, gives every non-band object its design geometry
// back. Never raises.
void EndBuild(TznPage& page);

// The steps of BeginBuild.
void ArrangeBands(TznPage& page);
void CollectAggregates(TznPage& page);

} // namespace zn
