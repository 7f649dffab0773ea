#pragma once
// Preparation: TznReport::Prepare, RunBuildPass, BuildPages, StartDocument,
// BindValues, DoDrawObject, DoDrawedObject and DoProgress (declared with
// the report). A report is built in one pass, or in two when its two-pass
// option is on: the first pass lays the pages out without drawing, to count
// them (TOTALPAGES, the interleaved order); the final pass records them.
// Normally the passes run inside the shared progress dialog, whose
// "&Annulla" stops the build; with an OnProgress handler, with ShowProgress
// off, or without a widget application they run directly.
//
// Between the passes and after a build this module leaves: FirstPass and
// Terminated clear, PrepareStream null, FinalPass on, DocumentMode on,
// CurrentReport and BuildingReport the report, the first build error in
// BuildFailed and BuildErrorText until the caller clears them, and the
// two-pass option as it was, also when an exception left the build.
//
// Below, the interleaved page order: round-robin over the template pages.
#include <cstdint>
#include <vector>

namespace zn {

class TznEMFPages;

// Fills PageOrder from the first prepared page and the page count of each
// template page (index by template page): sweeps the template pages again
// and again, each page with pages left giving the next entry its next page
// index, until `total` entries are filled. False, with the order unusable,
// when the counts cannot fill exactly `total` entries or `total` is beyond
// the order's capacity (PageOrderSize).
bool ComputePageOrder(const std::vector<int32_t>& firstPage, const std::vector<int32_t>& pageCount,
                      int32_t total);

// True when the first pages.Count() entries of PageOrder name every
// prepared page exactly once.
bool PageOrderIsPermutation(const TznEMFPages& pages);

// Reorders the prepared pages: page j becomes the page at entry j of
// PageOrder, with its metafile, paper, orientation and metrics. Nothing
// when the order is not a permutation of the pages.
void ApplyPageOrder(TznEMFPages& pages);

} // namespace zn
