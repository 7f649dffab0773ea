#include "model/PrinterSettings.h"

#include "model/Constants.h"
#include "model/EngineState.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// Codes 48 to 66 carry the papers that the usual printer paper list numbers
// 50 to 68; the table's codes are what files store.
constexpr struct {
    int32_t code;
    int32_t width;
    int32_t height;
} PaperSizes[PaperTableSize] = {
    {1, 2159, 2794},  {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},   {5, 2159, 3556},
    {6, 1397, 2159},  {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},   {10, 2100, 2970},
    {11, 1480, 2100}, {12, 2500, 3540}, {13, 1820, 2570}, {14, 2159, 3302},  {15, 2150, 2750},
    {16, 2540, 3556}, {17, 2794, 4318}, {18, 2159, 2794}, {19, 984, 2254},   {20, 1048, 2413},
    {21, 1143, 2635}, {22, 1207, 2794}, {23, 1270, 2921}, {24, 4318, 5588},  {25, 5588, 8636},
    {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620}, {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500},  {35, 1760, 1250},
    {36, 1100, 2300}, {37, 984, 1905},  {38, 920, 1651},  {39, 3778, 2794},  {40, 2159, 3048},
    {41, 2159, 3302}, {42, 2500, 3530}, {43, 1000, 1480}, {44, 2286, 2794},  {45, 2540, 2794},
    {46, 3810, 2794}, {47, 2200, 2200}, {48, 2355, 3048}, {49, 2355, 3810},  {50, 2969, 4572},
    {51, 2354, 3223}, {52, 2101, 2794}, {53, 2100, 2970}, {54, 2355, 3048},  {55, 2270, 3560},
    {56, 3050, 4870}, {57, 2159, 3223}, {58, 2100, 3300}, {59, 1480, 2100},  {60, 1820, 2570},
    {61, 3220, 4450}, {62, 1740, 2350}, {63, 2010, 2760}, {64, 4200, 5940},  {65, 2970, 4200},
    {66, 3220, 4450}, {PaperCustom, 0, 0},
};

std::array<TPaperInfo, PaperTableSize> MakePaperTable()
{
    std::array<TPaperInfo, PaperTableSize> table;
    for (int i = 0; i < PaperTableSize; ++i) {
        table[i].PaperSize = PaperSizes[i].code;
        table[i].Width = PaperSizes[i].width;
        table[i].Height = PaperSizes[i].height;
    }
    return table;
}

// A code whose size the table gives.
bool IsStandardPaper(int32_t size) { return size >= 1 && size <= 66; }

} // namespace

std::array<TPaperInfo, PaperTableSize> PaperTable = MakePaperTable();

TPrinterSettings::TPrinterSettings()
    : PaperList(std::make_unique<TStringList>()), PrinterList(std::make_unique<TStringList>())
{
    for (TPaperInfo& paper : PaperTable)
        paper.Name = PaperNames[paper.PaperSize == PaperCustom ? 0 : paper.PaperSize];
}

TPrinterSettings::~TPrinterSettings() = default;

void TPrinterSettings::GetPageMetrics(TPageMetrics& metrics) const
{
    // In 64 bits: a damaged file may carry any 32-bit size.
    metrics.Width = static_cast<int32_t>(int64_t{PaperWidth} * 96 / 254);
    metrics.Height = static_cast<int32_t>(int64_t{PaperHeight} * 96 / 254);
    metrics.PrintableLeft = 18;
    metrics.PrintableTop = 18;
    metrics.PrintableWidth = metrics.Width - 36;
    metrics.PrintableHeight = metrics.Height - 36;
}

bool TPrinterSettings::SamePaper(int32_t size, int32_t width, int32_t height, uint8_t orientation) const
{
    if (size != PaperSize || orientation != Orientation)
        return false;
    // Without a table entry the size is the paper's only identity.
    if (!IsStandardPaper(size))
        return width == PaperWidth && height == PaperHeight;
    return true;
}

void TPrinterSettings::SetPaper(int32_t size, int32_t width, int32_t height, uint8_t orientation)
{
    if (SamePaper(size, width, height, orientation))
        return;
    PaperSize = size;
    PaperWidth = width;
    PaperHeight = height;
    Orientation = orientation;
    UpdatePaper();
}

void TPrinterSettings::UpdatePaper()
{
    if (!PrintJobActive) {
        PaperList->Clear();
        for (int i = 0; i < PaperTableSize; ++i) {
            const TPaperInfo& paper = PaperTable[i];
            PaperList->Add(paper.Name);
            PaperIDs[i] = static_cast<uint16_t>(paper.PaperSize);
            if (PaperSize != PaperCustom && PaperSize == paper.PaperSize) {
                PaperWidth = Orientation == 1 ? paper.Height : paper.Width;
                PaperHeight = Orientation == 1 ? paper.Width : paper.Height;
            }
        }
        PaperCount = PaperTableSize;
        return;
    }

    if (!Printer || !Printer->GetDeviceMode(DevMode))
        return;
    // The paper always goes by its size, whatever its code: the table's codes
    // are not the printer's. The current size is laid out (swapped for
    // landscape); the printer wants the sheet upright.
    AddDevModeField(DM_PAPERLENGTH | DM_PAPERWIDTH);
    DevMode.PaperWidth = Orientation == 1 ? PaperHeight : PaperWidth;
    DevMode.PaperLength = Orientation == 1 ? PaperWidth : PaperHeight;
    if (HasDevModeField(DM_PAPERSIZE))
        DevMode.PaperSize = PaperSize;
    if (HasDevModeField(DM_ORIENTATION))
        DevMode.Orientation = Orientation == 0 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    Printer->SetDeviceMode(DevMode);
}

void TPrinterSettings::SetPrinterIndex(int32_t index)
{
    PrinterIndex = index;
    UpdatePaper();
}

void TPrinterSettings::SetPrinter(TPrinterDevice* printer)
{
    PrinterList->Clear();
    PrinterIndex = 0;
    Printer = printer;
    PrinterList->Add("Stampante predefinita");
}

void PrinterModuleStart()
{
    PrinterSettings = new TPrinterSettings();
    // The printing module binds the platform printer here (SetPrinter) when it
    // arrives; until then no print job can run and no device mode is written.
    PrinterSettings->SetPrinter(nullptr);
}

void PrinterModuleEnd()
{
    delete PrinterSettings;
    PrinterSettings = nullptr;
    for (TPaperInfo& paper : PaperTable)
        paper.Name.clear();
}

} // namespace zn
