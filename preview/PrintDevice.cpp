/*
 * Passes paper settings to a printer object and reads them back. Device() picks the printer anew
 * at each call, so the shared PrintDevice() follows a replaced printer object.
 */
#include "preview/PrintDevice.h"

#include "platform/Printer.h"

namespace zn {

TPrinter& TPrintDevice::Device() const { return printer_ ? *printer_ : Printer(); }

bool TPrintDevice::GetDeviceMode(TDeviceMode& mode)
{
    TPrinter& printer = Device();
    mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    mode.Orientation = printer.Landscape() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.PaperSize = paperCode_;
    mode.PaperWidth = printer.PaperWidth();
    mode.PaperLength = printer.PaperLength();
    return true;
}

void TPrintDevice::SetDeviceMode(const TDeviceMode& mode)
{
    TPrinter& printer = Device();
    const bool landscape =
        (mode.Fields & DM_ORIENTATION) != 0 ? mode.Orientation == DMORIENT_LANDSCAPE : printer.Landscape();
    constexpr uint32_t bySize = DM_PAPERWIDTH | DM_PAPERLENGTH;
    // SetPaper is tried only when both dimensions are announced. If one is missing or the size is
    // refused, the orientation alone is applied; the paper code below is stored either way.
    if ((mode.Fields & bySize) != bySize || !printer.SetPaper(mode.PaperWidth, mode.PaperLength, landscape))
        printer.SetOrientation(landscape);
    if ((mode.Fields & DM_PAPERSIZE) != 0)
        paperCode_ = mode.PaperSize;
}

TPrintDevice& PrintDevice()
{
    static TPrintDevice device;
    return device;
}

} // namespace zn
