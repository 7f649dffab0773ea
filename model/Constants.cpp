/*
 * Holds the engine's Italian wording as constant tables that are read by position: the index is
 * the code or digit being named, so the order of the entries is part of their meaning and
 * inserting one shifts all that follow it. An array with too few entries still compiles and ends
 * in empty texts, while one with too many does not compile. The entries are views of string
 * literals, so they stay valid for the whole run. In the paper table, for example, code 9 picks
 * the A4 sheet.
 */
#include "model/Constants.h"

namespace zn {

// The data kinds 5, 8, 11 and 19 fall on the entries that begin with "Dati"; a new name has to
// keep that match with TBandKind.
const std::array<std::string_view, BandKindCount> BandNameTexts{
    "Titolo report",
    "Piè di pagina report",
    "Instestazione pagina",
    "Piè di pagina",
    "Intestazione principale",
    "Dati principali",
    "Piè di pagina principale",
    "Intestazione dettagli",
    "Dati dettagli",
    "Piè di pagina dettagli",
    "Intestazione sottodettagli",
    "Dati sottodettagli",
    "Piè di pagina sottodettagli",
    "Copertura (Sfondo)",
    "Intestazione colonna",
    "Piè di pagina colonna",
    "Intestazione gruppo",
    "Piè di pagina gruppo",
    "Intestazione Tabella",
    "Dati Tabella",
    "Piè di pagina Tabella",
    "Nessuna",
};

// Position 0 is the page number and position 8 the total of pages.
const std::array<std::string_view, 9> SpecialValueTexts{
    "N° pagina",
    "Espressione",
    "Data",
    "Ora",
    "N° linea",
    "N° linea continuo",
    "N° colonna",
    "N° linea corrente",
    "Totale Pagine",
};

// Zero is empty because it adds no word after a ten: 20 is "venti" alone. The table runs to 19
// since the numbers from 11 to 19 have words of their own.
const std::array<std::string_view, 20> UnitWordTexts{
    "",        "uno",    "due",    "tre",     "quattro",     "cinque",   "sei",
    "sette",   "otto",   "nove",   "dieci",   "undici",      "dodici",   "tredici",
    "quattordici", "quindici", "sedici", "diciassette", "diciotto", "diciannove",
};

// Digits 0 and 1 are empty, as numbers below 20 come whole from the unit table. For 42, index 4
// gives "quaranta" and the unit table gives "due".
const std::array<std::string_view, 10> TenWordTexts{
    "", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta",
};

// The pair for group g, with thousands as 1, starts at index 2 * (g - 1). A singular stands alone,
// while a plural follows the words for its count: 1,000,000 is "unmilione" from index 2, and
// 3,000,000 is "tre" followed by "milioni" from index 3.
const std::array<std::string_view, 10> LargeNumberWordTexts{
    "mille",               "mila",
    "unmilione",           "milioni",
    "unmiliardo",          "miliardi",
    "millemiliardi",       "miliardi",
    "unmilionedimiliardi", "milionidimiliardi",
};

// The position of a category here is also its row in SubFormatNames, so both tables must keep the
// same order.
const std::array<std::string_view, 5> FormatCategoryNames{"Testo", "Numero", "Data", "Orario", "Logico"};

// Rows are padded with empty texts to five columns. Category 2 with sub-format 1 gives
// "05/11/1998"; the custom entry is in column 4 of rows 1 to 3 only.
const std::array<std::array<std::string_view, 5>, 5> SubFormatNames{{
    {"[Nessuno]", "", "", "", ""},
    {"1234,5", "1234,50", "1.234,5", "1.234,50", "Personalizzato"},
    {"05/11/98", "05/11/1998", "5 nov 1998", "5 novembre 1998", "Personalizzato"},
    {"02:43:35", "2:43:35", "02:43", "2:43", "Personalizzato"},
    {"0/1", "Si/No", "X/_", "", ""},
}};

// The backslash sequences below are part of the names as stored ("\\275"
// is four characters), and so are the double blanks.
const std::array<std::string_view, 67> PaperNames{
    "Personalizzato",
    "Lettera, 8 1/2 x 11\"",
    "Lettera piccola, 8 1/2 x 11\"",
    "Compresso, 11 x 17\"",
    "Libro mastro, 17 x 11\"",
    "Legale, 8 1/2 x 14\"",
    "Dichiarazione, 5 1/2 x 8 1/2\"",
    "Esecutivo, 7 1/4 x 10 1/2\"",
    "A3 297 x 420 mm",
    "A4 210 x 297 mm",
    "A4 foglio piccolo, 210 x 297 mm",
    "A5 148 x 210 mm",
    "B4 250 x 354 mm",
    "B5 182 x 257 mm",
    "Foglio, 8 1/2 x 13\"",
    "Foglio quarto, 215 x 275 mm",
    "Foglio 10 x 14\"",
    "Foglio 11 x 17\"",
    "Note, 8 1/2 x 11\"",
    "9 Busta, 3 7/8 x 8 7/8\"",
    "#10 Busta, 4 1/8  x 9 1/2\"",
    "#11 Busta, 4 1/2 x 10 3/8\"",
    "#12 Busta, 4 3/4 x 11\"",
    "#14 Busta, 5 x 11 1/2\"",
    "C Foglio, 17 x 22\"",
    "D Foglio, 22 x 34\"",
    "E Foglio, 34 x 44\"",
    "DL Busta, 110 x 220 mm",
    "C5 Busta, 162 x 229 mm",
    "C3 Busta,  324 x 458 mm",
    "C4 Busta,  229 x 324 mm",
    "C6 Busta,  114 x 162 mm",
    "C65 Busta, 114 x 229 mm",
    "B4 Busta,  250 x 353 mm",
    "B5 Busta,  176 x 250 mm",
    "B6 Busta,  176 x 125 mm",
    "Busta italiana, 110 x 230 mm",
    "Busta re, 3 7/8 x 7 1/2\"",
    "6 3/4 Busta, 3 5/8 x 6 1/2\"",
    "Standard Fanfold americano, 14 7/8 x 11\"",
    "Standard Fanfold tedesco, 8 1/2 x 12\"",
    "Legale Fanfold tedesco, 8 1/2 x 13\"",
    "B4 (ISO) 250 x 353 mm",
    "Cartolina giapponese 100 x 148 mm",
    "Foglio 9 x 11\"",
    "Foglio 10 x 11\"",
    "Foglio 15 x 11\"",
    "Busta Invito 220 x 220 mm",
    "Lettera Extra 9 \\ 275 x 12\"",
    "Legale Extra 9 \\275 x 15\"",
    "Compresso Extra 11.69 x 18\"",
    "A4 Extra 9.27 x 12.69\"",
    "Lettera Trasversale 8 \\275 x 11\"",
    "A4 Transversale 210 x 297 mm",
    "Lettera Extra Trasversale 9\\275 x 12\"",
    "SuperASuperAA4 227 x 356 mm",
    "SuperBSuperBA3 305 x 487 mm",
    "Lettera Plus 8.5 x 12.69\"",
    "A4 Plus 210 x 330 mm",
    "A5 Trasversale 148 x 210 mm",
    "B5 (JIS) Trasversale 182 x 257 mm",
    "A3 Extra 322 x 445 mm",
    "A5 Extra 174 x 235 mm",
    "B5 (ISO) Extra 201 x 276 mm",
    "A2 420 x 594 mm",
    "A3 Trasversale 297 x 420 mm",
    "A3 Extra Trasversale 322 x 445 mm",
};

} // namespace zn
