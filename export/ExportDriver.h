#pragma once
// The export driver: TznReport::ExportToFile and its worker
// TznReport::RunExport (declared with the report). Every prepared page's
// metafile is played record by record; each text record becomes one item
// with its reference point, text, font and colour; the items of a page are
// handed to the filter ordered by y, then x, and of several texts drawn at
// the same point only the first drawn is passed on.
//
// Units: page pixels (the metafile's logical units).
#include <cstdint>
#include <string>

namespace zn {

namespace emf {
struct Record;
struct DcState;
} // namespace emf

// One collected text item.
struct Rec {
    int32_t X = 0;          // reference point, page pixels
    int32_t Y = 0;
    std::string Text;       // UTF-8
    std::string FontName;   // face name of the font selected when the text was drawn
    int32_t FontHeight = 0; // logical height (negative: character height)
    int32_t Color = 0;      // RGB: red in the low byte
    uint8_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline
};

// The sort key of an item: y, then x, each in decimal padded on the left
// with "0" to ten characters (a minus sign stays behind the zeros; a longer
// text is not cut).
std::string ExportItemKey(int32_t y, int32_t x);

// The order of two items' places, as their keys compare as text (below 0:
// the place y1, x1 comes first; 0: the same place), found from the numbers
// themselves wherever the keys would be digits only.
int CompareExportPlaces(int32_t y1, int32_t x1, int32_t y2, int32_t x2);

// Takes one record of the page being exported, with the drawing state the
// records before it set up: a text record becomes an item of ExportItems,
// in the order of the keys, unless its key is taken. Answers true (the walk
// goes on).
bool CollectTextRecord(const emf::Record& record, const emf::DcState& state);

} // namespace zn
