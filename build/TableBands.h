#pragma once
// Table bands: the objects of the table header, data and footer bands that
// lie in a row band are cells of that row. Each time the row band is drawn
// its cells are drawn from left to right: the header cell, one data cell
// per record of the table data band's source and the footer cell,
// continuing on further prepared pages when the row is wider than the page.
//
// Units: page pixels at 96 per inch.
#include <cstdint>

namespace zn {

class TznBand;

// Installs the table drawing that a band runs after its own objects
// (BandEngine.DrawCrossIfAny: the band's cells, when it holds objects whose
// band is a table band). InstallSubReportModule calls it.
void InstallTableBands();

// Draws the header cell, the data cells and the footer cell across the row
// band. Nothing while a table is being drawn already. PreparedPageNo and
// PageCanvas are back on the row's page when it returns.
void DrawCross(TznBand& row);

// Moves the row on to the next prepared page (made when missing, with the
// overlay and the page header) when a cell of `cell`'s width does not fit
// at x; x is then the page's left edge, after the header cell when the page
// repeats it.
void NextCrossPage(TznBand& row, TznBand& cell, int32_t& x);

// Draws the objects of the table band `cell` that are cells of `row` at x
// (and at the row's y) on PageCanvas. Nothing in the first pass or after a
// build error.
void DrawCrossCell(TznBand& cell, TznBand& row, int32_t x);

} // namespace zn
