#pragma once
// Sub-report objects: a box in a band that names another template page,
// whose content the page-building engine builds in its place. The object's
// record is the common record followed by the page index (int32, from 0).
//
// These routines are the sub-report object's own operations (Assign, Draw,
// LoadFromStream, SaveToStream); each does the common part first.
#include <cstdint>
#include <string>

#include "model/View.h"

namespace zn {

class TCanvas;
class TStream;

// "SottoReport in pagina " and the page's number from 1.
std::string SubReportCaption(int32_t subPage);

// The common fields, then the source's page when it is a sub-report object.
void AssignSubReport(TznSubReportView& view, const TznView& source);

// A white box with a black one-pixel frame around the object and its
// caption at (X + 2, Y + 2) in Arial 8, clipped to the inner rectangle;
// drawn in every situation (design, report output, first pass).
void DrawSubReport(TznSubReportView& view, TCanvas& canvas);

// The common record, then SubPage; a page index the stream cannot deliver
// leaves SubPage as it was.
void LoadSubReportFromStream(TznSubReportView& view, TStream& stream);
void SaveSubReportToStream(TznSubReportView& view, TStream& stream);

} // namespace zn
