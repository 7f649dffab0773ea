#include "model/Constants.h"
#include "model/PrinterSettings.h"

#include <gtest/gtest.h>

namespace zn {

TEST(Constants, BandNamesKeepTheirSpelling)
{
    EXPECT_EQ(BandNameTexts[bkReportTitle], "Titolo report");
    EXPECT_EQ(BandNameTexts[bkReportFooter], "Piè di pagina report");
    EXPECT_EQ(BandNameTexts[bkPageHeader], "Instestazione pagina");
    EXPECT_EQ(BandNameTexts[bkMasterData], "Dati principali");
    EXPECT_EQ(BandNameTexts[bkOverlay], "Copertura (Sfondo)");
    EXPECT_EQ(BandNameTexts[bkTableHeader], "Intestazione Tabella");
    EXPECT_EQ(BandNameTexts[bkTableFooter], "Piè di pagina Tabella");
    EXPECT_EQ(BandNameTexts[bkNone], "Nessuna");
}

TEST(Constants, SpecialValueAndNumberWords)
{
    EXPECT_EQ(SpecialValueTexts[0], "N° pagina");
    EXPECT_EQ(SpecialValueTexts[8], "Totale Pagine");
    EXPECT_EQ(UnitWordTexts[0], "");
    EXPECT_EQ(UnitWordTexts[17], "diciassette");
    EXPECT_EQ(UnitWordTexts[19], "diciannove");
    EXPECT_EQ(TenWordTexts[1], "");
    EXPECT_EQ(TenWordTexts[2], "venti");
    EXPECT_EQ(TenWordTexts[9], "novanta");
    EXPECT_EQ(LargeNumberWordTexts[0], "mille");
    EXPECT_EQ(LargeNumberWordTexts[1], "mila");
    EXPECT_EQ(LargeNumberWordTexts[6], "millemiliardi");
    EXPECT_EQ(LargeNumberWordTexts[7], "miliardi");
    EXPECT_EQ(LargeNumberWordTexts[9], "milionidimiliardi");
}

TEST(Constants, PaperNamesAreStoredByteForByte)
{
    EXPECT_EQ(PaperNames[0], "Personalizzato");
    EXPECT_EQ(PaperNames[1], "Lettera, 8 1/2 x 11\"");
    EXPECT_EQ(PaperNames[9], "A4 210 x 297 mm");
    EXPECT_EQ(PaperNames[20], "#10 Busta, 4 1/8  x 9 1/2\"");
    EXPECT_EQ(PaperNames[29], "C3 Busta,  324 x 458 mm");
    EXPECT_EQ(PaperNames[35], "B6 Busta,  176 x 125 mm");
    EXPECT_EQ(PaperNames[48], "Lettera Extra 9 \\ 275 x 12\"");
    EXPECT_EQ(PaperNames[49], std::string_view("Legale Extra 9 \x5c" "275 x 15\""));
    EXPECT_EQ(PaperNames[49].size(), 25u);
    EXPECT_EQ(PaperNames[53], "A4 Transversale 210 x 297 mm");
    EXPECT_EQ(PaperNames[54], "Lettera Extra Trasversale 9\\275 x 12\"");
    EXPECT_EQ(PaperNames[55], "SuperASuperAA4 227 x 356 mm");
    EXPECT_EQ(PaperNames[66], "A3 Extra Trasversale 322 x 445 mm");
}

TEST(Constants, PaperTableRunsFromOneTo66ThenCustom)
{
    TPrinterSettings settings; // fills the names
    for (int i = 0; i < 66; ++i)
        EXPECT_EQ(PaperTable[i].PaperSize, i + 1);
    EXPECT_EQ(PaperTable[66].PaperSize, 256);
    EXPECT_EQ(PaperTable[66].Name, "Personalizzato");
    EXPECT_EQ(PaperTable[66].Width, 0);
    EXPECT_EQ(PaperTable[66].Height, 0);

    struct Row { int index; int32_t code, width, height; const char* name; };
    const Row rows[] = {
        {3, 4, 4318, 2794, "Libro mastro, 17 x 11\""},
        {25, 26, 8636, 11176, "E Foglio, 34 x 44\""},
        {34, 35, 1760, 1250, "B6 Busta,  176 x 125 mm"},
        {37, 38, 920, 1651, "6 3/4 Busta, 3 5/8 x 6 1/2\""},
        {47, 48, 2355, 3048, "Lettera Extra 9 \\ 275 x 12\""},
        {49, 50, 2969, 4572, "Compresso Extra 11.69 x 18\""},
        {51, 52, 2101, 2794, "Lettera Trasversale 8 \\275 x 11\""},
        {63, 64, 4200, 5940, "A2 420 x 594 mm"},
        {65, 66, 3220, 4450, "A3 Extra Trasversale 322 x 445 mm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(PaperTable[row.index].PaperSize, row.code);
        EXPECT_EQ(PaperTable[row.index].Width, row.width);
        EXPECT_EQ(PaperTable[row.index].Height, row.height);
        EXPECT_EQ(PaperTable[row.index].Name, row.name);
    }
}

} // namespace zn
