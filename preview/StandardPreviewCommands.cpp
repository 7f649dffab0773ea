// The preview window's file commands and search, done by their own modules:
// opening, saving, exporting and printing in PreviewFileCommands, finding
// text in FindForm.
#include "preview/StandardPreview.h"

#include "preview/FindForm.h"
#include "preview/PreviewFileCommands.h"

namespace zn {

void TStandardPreview::Open() { OpenPreparedReport(*this); }

void TStandardPreview::Save() { SavePreparedReport(*this); }

void TStandardPreview::Print() { PrintPreparedReport(*this); }

void TStandardPreview::Find() { FindInPreview(*this); }

bool TStandardPreview::TextRecordAccepted(const emf::Record& record, int32_t pageIndex, double xScale, double yScale,
                                          int32_t penWidth)
{
    return FindTextRecordAccepted(*this, record, pageIndex, xScale, yScale, penWidth);
}

} // namespace zn
