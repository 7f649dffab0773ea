/*
 * Compares the built-in Italian texts and the paper table with literal copies, so that a changed
 * spelling, order or size fails here. Band names are looked up by kind, number words by their
 * index, and papers both by position and by code. The first two tests read constant arrays
 * directly and need no setup. The paper test needs a TPrinterSettings object first, because
 * constructing one fills the names in the paper table.
 */
#include "model/Constants.h"
#include "model/PrinterSettings.h"

#include <gtest/gtest.h>

#include <iterator>

namespace zn {

// The texts must match to the letter, "Instestazione pagina" included, so a change in the table
// has to be made here too.
TEST(Constants, BandNamesKeepTheirSpelling)
{
    EXPECT_EQ(BandNameTexts[bkReportTitle], "Titolo report");
    // The accented letter is compared by its bytes, so this file and the one with the table must
    // be stored in the same encoding.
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
    // The index is the number itself, up to 19, so 17 and 19 have words of their own and are not
    // put together from a ten and a unit.
    EXPECT_EQ(UnitWordTexts[17], "diciassette");
    EXPECT_EQ(UnitWordTexts[19], "diciannove");
    EXPECT_EQ(TenWordTexts[1], "");
    // Here the index is the tens digit: 2 gives twenty and 9 gives ninety.
    EXPECT_EQ(TenWordTexts[2], "venti");
    EXPECT_EQ(TenWordTexts[9], "novanta");
    // Singular and plural forms are separate entries: one thousand is "mille", while several
    // thousands take "mila". Code that picks a word by index depends on this order.
    EXPECT_EQ(LargeNumberWordTexts[0], "mille");
    EXPECT_EQ(LargeNumberWordTexts[1], "mila");
    EXPECT_EQ(LargeNumberWordTexts[6], "millemiliardi");
    EXPECT_EQ(LargeNumberWordTexts[7], "miliardi");
    EXPECT_EQ(LargeNumberWordTexts[9], "milionidimiliardi");
}

// The whole paper table, name for name and size for size: codes 1 to 66
// in order, then the custom size 256 with no size of its own.
TEST(Constants, PaperTableHoldsEveryPaperByteForByte)
{
    // Sizes are in tenths of a millimetre: A4 is 2100 x 2970, and 8 1/2 x 11 inches gives 8.5 x
    // 254 = 2159 by 11 x 254 = 2794. Width may exceed height, as for codes 4 and 35, so the two
    // must not be sorted or swapped.
    struct Row { int32_t code, width, height; const char* name; };
    // The names are compared exactly, so doubled spaces, as in codes 20 and 29, belong to them.
    const Row rows[] = {
        {1, 2159, 2794, "Lettera, 8 1/2 x 11\""},
        {2, 2159, 2794, "Lettera piccola, 8 1/2 x 11\""},
        {3, 2794, 4318, "Compresso, 11 x 17\""},
        {4, 4318, 2794, "Libro mastro, 17 x 11\""},
        {5, 2159, 3556, "Legale, 8 1/2 x 14\""},
        {6, 1397, 2159, "Dichiarazione, 5 1/2 x 8 1/2\""},
        {7, 1842, 2667, "Esecutivo, 7 1/4 x 10 1/2\""},
        {8, 2970, 4200, "A3 297 x 420 mm"},
        {9, 2100, 2970, "A4 210 x 297 mm"},
        {10, 2100, 2970, "A4 foglio piccolo, 210 x 297 mm"},
        {11, 1480, 2100, "A5 148 x 210 mm"},
        {12, 2500, 3540, "B4 250 x 354 mm"},
        {13, 1820, 2570, "B5 182 x 257 mm"},
        {14, 2159, 3302, "Foglio, 8 1/2 x 13\""},
        {15, 2150, 2750, "Foglio quarto, 215 x 275 mm"},
        {16, 2540, 3556, "Foglio 10 x 14\""},
        {17, 2794, 4318, "Foglio 11 x 17\""},
        {18, 2159, 2794, "Note, 8 1/2 x 11\""},
        {19, 984, 2254, "9 Busta, 3 7/8 x 8 7/8\""},
        {20, 1048, 2413, "#10 Busta, 4 1/8  x 9 1/2\""},
        {21, 1143, 2635, "#11 Busta, 4 1/2 x 10 3/8\""},
        {22, 1207, 2794, "#12 Busta, 4 3/4 x 11\""},
        {23, 1270, 2921, "#14 Busta, 5 x 11 1/2\""},
        {24, 4318, 5588, "C Foglio, 17 x 22\""},
        {25, 5588, 8636, "D Foglio, 22 x 34\""},
        {26, 8636, 11176, "E Foglio, 34 x 44\""},
        {27, 1100, 2200, "DL Busta, 110 x 220 mm"},
        {28, 1620, 2290, "C5 Busta, 162 x 229 mm"},
        {29, 3240, 4580, "C3 Busta,  324 x 458 mm"},
        {30, 2290, 3240, "C4 Busta,  229 x 324 mm"},
        {31, 1140, 1620, "C6 Busta,  114 x 162 mm"},
        {32, 1140, 2290, "C65 Busta, 114 x 229 mm"},
        {33, 2500, 3530, "B4 Busta,  250 x 353 mm"},
        {34, 1760, 2500, "B5 Busta,  176 x 250 mm"},
        {35, 1760, 1250, "B6 Busta,  176 x 125 mm"},
        {36, 1100, 2300, "Busta italiana, 110 x 230 mm"},
        {37, 984, 1905, "Busta re, 3 7/8 x 7 1/2\""},
        {38, 920, 1651, "6 3/4 Busta, 3 5/8 x 6 1/2\""},
        {39, 3778, 2794, "Standard Fanfold americano, 14 7/8 x 11\""},
        {40, 2159, 3048, "Standard Fanfold tedesco, 8 1/2 x 12\""},
        {41, 2159, 3302, "Legale Fanfold tedesco, 8 1/2 x 13\""},
        {42, 2500, 3530, "B4 (ISO) 250 x 353 mm"},
        {43, 1000, 1480, "Cartolina giapponese 100 x 148 mm"},
        {44, 2286, 2794, "Foglio 9 x 11\""},
        {45, 2540, 2794, "Foglio 10 x 11\""},
        {46, 3810, 2794, "Foglio 15 x 11\""},
        {47, 2200, 2200, "Busta Invito 220 x 220 mm"},
        {48, 2355, 3048, "Lettera Extra 9 \\ 275 x 12\""},
        {49, 2355, 3810, "Legale Extra 9 \\275 x 15\""},
        {50, 2969, 4572, "Compresso Extra 11.69 x 18\""},
        {51, 2354, 3223, "A4 Extra 9.27 x 12.69\""},
        {52, 2101, 2794, "Lettera Trasversale 8 \\275 x 11\""},
        {53, 2100, 2970, "A4 Transversale 210 x 297 mm"},
        {54, 2355, 3048, "Lettera Extra Trasversale 9\\275 x 12\""},
        {55, 2270, 3560, "SuperASuperAA4 227 x 356 mm"},
        {56, 3050, 4870, "SuperBSuperBA3 305 x 487 mm"},
        {57, 2159, 3223, "Lettera Plus 8.5 x 12.69\""},
        {58, 2100, 3300, "A4 Plus 210 x 330 mm"},
        {59, 1480, 2100, "A5 Trasversale 148 x 210 mm"},
        {60, 1820, 2570, "B5 (JIS) Trasversale 182 x 257 mm"},
        {61, 3220, 4450, "A3 Extra 322 x 445 mm"},
        {62, 1740, 2350, "A5 Extra 174 x 235 mm"},
        {63, 2010, 2760, "B5 (ISO) Extra 201 x 276 mm"},
        {64, 4200, 5940, "A2 420 x 594 mm"},
        {65, 2970, 4200, "A3 Trasversale 297 x 420 mm"},
        {66, 3220, 4450, "A3 Extra Trasversale 322 x 445 mm"},
        {256, 0, 0, "Personalizzato"},
    };
    // The loop below walks both tables by the same index, so their lengths must agree: 66 codes
    // and the custom entry make 67. A row added on one side only stops the build.
    static_assert(std::size(rows) == PaperTableSize);
    // The backslash before 275 is a character of the name, not the start of
    // an octal escape (a slip that the table and this test could share).
    EXPECT_EQ(PaperNames[49], std::string_view("Legale Extra 9 \x5c" "275 x 15\""));
    // Read as an octal escape, the backslash and 275 would shrink from four characters to one and
    // the length from 25 to 22. The literal above is split after the hex escape because such an
    // escape would otherwise take in the digits that follow.
    EXPECT_EQ(PaperNames[49].size(), 25u);
    // This must come before the loop, which reads those names; the object itself is not used
    // further.
    TPrinterSettings settings; // fills the names
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(PaperTable[i].PaperSize, row.code);
        EXPECT_EQ(PaperTable[i].Width, row.width);
        EXPECT_EQ(PaperTable[i].Height, row.height);
        EXPECT_EQ(PaperTable[i].Name, row.name);
        // The two tables are indexed differently. PaperTable goes by position and PaperNames by
        // code, with slot 0 for the custom size: position 8 holds code 9 and its name is
        // PaperNames[9], while position 66 holds code 256 and its name is PaperNames[0].
        EXPECT_EQ(PaperNames[row.code == 256 ? 0 : static_cast<size_t>(row.code)], row.name);
    }
}

} // namespace zn
