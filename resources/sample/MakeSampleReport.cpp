// Writes the demo report "Reporrt.znf" that the program opens at start:
// one A4 page with a title, a page header, a master data band over the data
// set that the main window provides ("Form1.Table1", declared in the file
// as the data source "Articoli") and a page footer with the page number.
//
// Usage: make_sample_report <output file>
//
// The field names below are those of the main window's sample table
// (app/MainWindow.cpp): Articolo (text), Quantita (integer), Prezzo (money).
//
// Units: page pixels at 96 per inch.
#include <cstdio>
#include <exception>
#include <string>

#include "expr/DisplayFormat.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace {

using namespace zn;

constexpr int32_t LeftX = 38;   // the page's left margin
constexpr int32_t BandWidth = 718;

void AddBand(TznPage& page, TznReport& report, TBandKind kind, int32_t y, int32_t height,
             const std::string& dataSource = std::string())
{
    auto* band = new TznBandView(&report);
    band->FrameSides = kind;
    band->X = LeftX;
    band->Y = y;
    band->Width = BandWidth;
    band->Height = height;
    band->FormatString = dataSource;
    page.AddObject(band);
}

TznMemoView& AddText(TznPage& page, TznReport& report, int32_t x, int32_t y, int32_t width, int32_t height,
                     const std::string& text, int32_t points, TFontStyles style = 0)
{
    auto* memo = new TznMemoView(&report);
    memo->X = x;
    memo->Y = y;
    memo->Width = width;
    memo->Height = height;
    memo->FrameSides = 0;
    memo->Memo.Add(text);
    memo->Font.SetName("Arial");
    memo->Font.SetSize(points);
    memo->Font.SetStyle(style);
    memo->Font.SetColor(clBlack);
    page.AddObject(memo);
    return *memo;
}

void BuildSample(TznReport& report, TDataSet& table)
{
    // The data source that the file declares, bound to the main window's table.
    auto* articoli = new TznDBDataSet();
    articoli->SetName("Articoli");
    articoli->SetDataSet(&table);
    report.DataSets->AddObject(articoli->Name(), articoli);

    TznPage& page = *report.Pages->Items(0);

    AddBand(page, report, bkReportTitle, 40, 48);
    AddText(page, report, LeftX, 44, 500, 28, "Listino prezzi (esempio)", 16, fsBold);

    AddBand(page, report, bkPageHeader, 100, 28);
    AddText(page, report, LeftX, 104, 330, 20, "Articolo", 10, fsBold);
    AddText(page, report, 400, 104, 120, 20, "Quantità", 10, fsBold);
    AddText(page, report, 560, 104, 120, 20, "Prezzo (€)", 10, fsBold);

    AddBand(page, report, bkMasterData, 140, 22, "Articoli");
    AddText(page, report, LeftX, 142, 330, 18, "[Articolo]", 10);
    AddText(page, report, 400, 142, 120, 18, "[Quantita]", 10);
    // Prices with two decimals after a comma.
    TznMemoView& price = AddText(page, report, 560, 142, 120, 18, "[Prezzo]", 10);
    price.Format = MakeDisplayFormat(fcNumber, 1, 2, ',');

    AddBand(page, report, bkPageFooter, 1000, 28);
    AddText(page, report, 560, 1004, 120, 18, "Pagina [PAGE#]", 9);
}

void WriteSample(const std::string& path)
{
    // Stand-ins for the main window and its table, so that the declaration
    // is written with the path "Form1.Table1".
    TComponent form1;
    form1.SetName("Form1");
    auto* table = new TMemDataSet(&form1);
    table->SetName("Table1");

    TznReport report;
    report.SetName("znReport");
    BuildSample(report, *table);

    SafeFileWriter writer(path);
    report.WriteToStream(writer.Stream());
    writer.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_report <output file>\n");
        return 2;
    }
    zn::PrinterModuleStart();
    zn::EngineStart();
    int result = 0;
    try {
        WriteSample(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sample_report: %s\n", error.what());
        result = 1;
    }
    zn::EngineEnd();
    zn::PrinterModuleEnd();
    return result;
}
