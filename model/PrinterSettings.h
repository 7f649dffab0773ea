#pragma once
// Printer and paper settings: the current paper, the paper table, page
// metrics, and the printer's device settings during a print job.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zn {

class TStringList;

// One paper; sizes in tenths of a millimetre, as the paper is named (portrait).
struct TPaperInfo {
    int32_t PaperSize = 0;
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
};

inline constexpr int32_t PaperCustom = 256;
inline constexpr int PaperTableSize = 67;

// Codes 1 to 66 in order, then the custom size 256 (width and height 0).
extern std::array<TPaperInfo, PaperTableSize> PaperTable;

// Geometry of one page. Printer fields are in printer pixels and filled while
// printing; the others are page pixels (96 per inch).
struct TPageMetrics {
    int32_t PrinterWidth = 0;
    int32_t PrinterHeight = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PrinterOffsetX = 0;
    int32_t PrinterOffsetY = 0;
    int32_t PrintableLeft = 0;
    int32_t PrintableTop = 0;
    int32_t PrintableWidth = 0;
    int32_t PrintableHeight = 0;
};

// Bits of TDeviceMode::Fields: which settings the printer takes.
inline constexpr uint32_t DM_ORIENTATION = 1;
inline constexpr uint32_t DM_PAPERSIZE = 2;
inline constexpr uint32_t DM_PAPERLENGTH = 4;
inline constexpr uint32_t DM_PAPERWIDTH = 8;

inline constexpr int16_t DMORIENT_PORTRAIT = 1;
inline constexpr int16_t DMORIENT_LANDSCAPE = 2;

// The device settings of a print job's printer. The printer takes the paper
// by its size (PaperWidth x PaperLength, the sheet upright, in tenths of a
// millimetre) and turns it by Orientation; PaperSize is the report's own
// paper code and identifies no printer paper.
struct TDeviceMode {
    uint32_t Fields = 0;
    int16_t Orientation = DMORIENT_PORTRAIT;
    int32_t PaperSize = 0;
    int32_t PaperLength = 0;
    int32_t PaperWidth = 0;
};

// The printer of a print job as the settings see it; the printing module
// implements it over the platform printer. Either operation may raise.
class TPrinterDevice {
public:
    virtual ~TPrinterDevice() = default;
    // The printer's current device settings; false when it has none.
    virtual bool GetDeviceMode(TDeviceMode& mode) = 0;
    // Makes the printer take changed device settings.
    virtual void SetDeviceMode(const TDeviceMode& mode) = 0;
};

class TPrinterSettings {
public:
    TPrinterSettings();
    ~TPrinterSettings();
    TPrinterSettings(const TPrinterSettings&) = delete;
    TPrinterSettings& operator=(const TPrinterSettings&) = delete;

    // Fills the page-pixel part of Metrics from the current paper.
    void GetPageMetrics(TPageMetrics& metrics) const;
    bool SamePaper(int32_t size, int32_t width, int32_t height, uint8_t orientation) const;
    // Makes this the current paper: a standard code takes its size from the
    // table (swapped for landscape) except during a print job.
    void SetPaper(int32_t size, int32_t width, int32_t height, uint8_t orientation);
    void UpdatePaper();
    void SetPrinterIndex(int32_t index);
    void SetPrinter(TPrinterDevice* printer);
    bool HasDevModeField(uint32_t mask) const { return (DevMode.Fields & mask) == mask; }
    void AddDevModeField(uint32_t mask) { DevMode.Fields |= mask; }

    TPrinterDevice* Printer = nullptr;      // not owned
    TDeviceMode DevMode;                    // device settings last taken from the printer
    std::unique_ptr<TStringList> PaperList; // the paper names in table order
    std::unique_ptr<TStringList> PrinterList;
    int32_t PrinterIndex = 0;
    uint8_t Orientation = 0;                // 0 portrait, 1 landscape
    int32_t PaperSize = 0;
    int32_t PaperWidth = 0;                 // tenths of a millimetre, swapped for landscape
    int32_t PaperHeight = 0;
    std::array<uint16_t, 256> PaperIDs{};
    int32_t PaperCount = 0;
};

// Start and end of the printer module: create and free PrinterSettings.
void PrinterModuleStart();
void PrinterModuleEnd();

} // namespace zn
