#pragma once
// The printer object as the paper settings see it during a print job: the
// device settings they write reach the printer by the paper's size (the
// sheet upright, in tenths of a millimetre) and its turn. The paper code is
// the report's own and names no paper of the printer: it is kept, not used.
#include <cstdint>

#include "model/PrinterSettings.h"

namespace zn {

class TPrinter;

class TPrintDevice : public TPrinterDevice {
public:
    // Over the printer object of print jobs as it stands at each call.
    TPrintDevice() = default;
    // Over that printer (not owned).
    explicit TPrintDevice(TPrinter& printer) : printer_(&printer) {}

    // Announces orientation, paper code, length and width.
    bool GetDeviceMode(TDeviceMode& mode) override;
    // The paper by width and length, turned by the orientation. A size the
    // printer cannot take leaves its paper as it was (the turn still applies).
    void SetDeviceMode(const TDeviceMode& mode) override;

    int32_t PaperCode() const { return paperCode_; }

private:
    TPrinter& Device() const;

    TPrinter* printer_ = nullptr;
    int32_t paperCode_ = 0;
};

// The device the paper settings are bound to for print jobs: over the
// printer object, whichever is in place.
TPrintDevice& PrintDevice();

} // namespace zn
