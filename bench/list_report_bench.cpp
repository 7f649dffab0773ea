// A list report of N invoices (four fields a record, 19-pixel rows on A4,
// about 213 texts a page) prepared, exported to RTF, saved and loaded as a
// prepared-report file and repainted, for N = 1,000, 10,000 and 100,000.
//
// Every measured preparation is checked first: the page count, and every
// text of every page in order (the title, the column labels, each record's
// four texts once and in order, the page number), so that a fast wrong
// result cannot pass.
//
// The report: A4 portrait, margins 10 mm; report title 57 px "Benchmark list
// report" (Arial 14 bold, first page only); page header 29 px with the bold
// labels ID, Name, Date, Amount; master data 19 px with [CustId] (integer),
// [CustName], [InvDate] (date, "dd.mm.yyyy") and [Amount] (currency, 2
// decimals); page footer 29 px "Page [PAGE#]" centred; Arial 9.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "build/EMFPages.h"
#include "expr/DisplayFormat.h"
#include "export/RichExportFilter.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Kinds.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/EmfRecords.h"
#include "platform/MessageBox.h"
#include "platform/Metafile.h"
#include "platform/ModalSeam.h"
#include "preview/StandardPreview.h"

namespace {

using namespace zn;

// An offscreen widget application, as the program has one: the progress
// dialogs need it, and the build lets its events through.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "list_report_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The program's module starts, in its order, on the offscreen application,
// and the ends in reverse.
class Modules {
public:
    Modules() = default;
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;

private:
    // The application exists before the first module starts.
    struct ApplicationFirst {
        ApplicationFirst() { Application(); }
    } application_;
    ProgramModules modules_;
};

// Rows on the first page (below the title) and on every other page.
constexpr int32_t FirstPageRows = 49;
constexpr int32_t PageRows = 52;

int32_t ExpectedPages(int32_t records)
{
    return records <= FirstPageRows ? 1 : 1 + (records - FirstPageRows + PageRows - 1) / PageRows;
}

std::string Padded(int value, int digits)
{
    std::string text = std::to_string(value);
    return std::string(digits > static_cast<int>(text.size()) ? digits - text.size() : 0, '0') + text;
}

// The record values, and the texts they must print as.
int Year(int32_t i) { return 2020 + i % 7; }
int Month(int32_t i) { return 1 + i % 12; }
int Day(int32_t i) { return 1 + i % 28; }
int64_t AmountCents(int32_t i) { return (static_cast<int64_t>(i) * 7919) % 1000000; }

std::string NameText(int32_t i) { return "Customer name " + Padded(i, 6); }
std::string DateText(int32_t i) { return Padded(Day(i), 2) + "." + Padded(Month(i), 2) + "." + std::to_string(Year(i)); }
std::string AmountText(int32_t i)
{
    const int64_t cents = AmountCents(i);
    return std::to_string(cents / 100) + "," + Padded(static_cast<int>(cents % 100), 2);
}

// The list report over N invoices, owned by a data module so that its data
// source is found by name.
class ListReport {
public:
    explicit ListReport(int32_t records) : records_(records)
    {
        form_ = std::make_unique<TDataModule>();
        form_->SetName("BenchForm");
        report = new TznReport(form_.get());
        report->SetName("ListReport");

        auto* invoices = new TMemDataSet(form_.get());
        invoices->SetName("Invoices");
        invoices->AddField("CustId", ftInteger);
        invoices->AddField("CustName", ftString);
        invoices->AddField("InvDate", ftDate);
        invoices->AddField("Amount", ftCurrency);
        for (int32_t i = 1; i <= records; ++i)
            invoices->AppendRecord({i, NameText(i), Variant::FromDate(EncodeDate(Year(i), Month(i), Day(i))),
                                    static_cast<double>(AmountCents(i)) / 100.0});
        auto* source = new TznDBDataSet(form_.get());
        source->SetName("InvoiceSource");
        source->SetDataSet(invoices);

        TznPage& page = *report->Pages->Items(0);
        page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 38; // 10 mm
        Band(page, bkReportTitle, 0, 57);
        Text(page, 0, 10, 700, 24, "Benchmark list report", 14, fsBold);
        Band(page, bkPageHeader, 80, 29);
        Text(page, 0, 85, 80, 17, "ID", 9, fsBold);
        Text(page, 90, 85, 250, 17, "Name", 9, fsBold);
        Text(page, 350, 85, 120, 17, "Date", 9, fsBold);
        Text(page, 480, 85, 150, 17, "Amount", 9, fsBold).Alignment = maRight;
        Band(page, bkMasterData, 130, 19).FormatString = "InvoiceSource";
        Text(page, 0, 131, 80, 17, "[CustId]", 9, 0);
        Text(page, 90, 131, 250, 17, "[CustName]", 9, 0);
        TznMemoView& date = Text(page, 350, 131, 120, 17, "[InvDate]", 9, 0);
        date.Format = MakeDisplayFormat(fcDate, CustomSubFormat, 0, ',');
        date.FormatString = "dd.mm.yyyy";
        TznMemoView& amount = Text(page, 480, 131, 150, 17, "[Amount]", 9, 0);
        amount.Format = MakeDisplayFormat(fcNumber, 1, 2, ',');
        amount.Alignment = maRight;
        Band(page, bkPageFooter, 170, 29);
        Text(page, 0, 175, 700, 17, "Page [PAGE#]", 9, 0).Alignment = maCenter;
    }

    // Empty when the prepared pages are the list report's, else what is wrong.
    std::string CheckOutput() const
    {
        const int32_t pages = report->EMFPages->Count();
        if (pages != ExpectedPages(records_))
            return "pages: " + std::to_string(pages) + ", expected " + std::to_string(ExpectedPages(records_));
        int32_t record = 1;
        for (int32_t p = 0; p < pages; ++p) {
            std::vector<std::string> expected;
            if (p == 0)
                expected.push_back("Benchmark list report");
            for (const char* label : {"ID", "Name", "Date", "Amount"})
                expected.push_back(label);
            const int32_t rows = p == 0 ? FirstPageRows : PageRows;
            for (int32_t k = 0; k < rows && record <= records_; ++k, ++record) {
                expected.push_back(std::to_string(record));
                expected.push_back(NameText(record));
                expected.push_back(DateText(record));
                expected.push_back(AmountText(record));
            }
            expected.push_back("Page " + std::to_string(p + 1));
            const std::vector<std::string> texts = PageTexts(p);
            if (texts != expected) {
                size_t at = 0;
                while (at < texts.size() && at < expected.size() && texts[at] == expected[at])
                    ++at;
                return "page " + std::to_string(p + 1) + " text " + std::to_string(at) + ": \"" +
                       (at < texts.size() ? texts[at] : "(none)") + "\", expected \"" +
                       (at < expected.size() ? expected[at] : "(none)") + "\"";
            }
        }
        return std::string();
    }

    std::vector<std::string> PageTexts(int32_t index) const
    {
        std::vector<std::string> texts;
        const TMetafile* metafile = report->EMFPages->Items(index)->Metafile.get();
        if (!metafile || metafile->Empty())
            return texts;
        emf::Enumerate(metafile->Bytes(), [&texts](const emf::Record& record, const emf::DcState&) {
            if (std::optional<std::string> text = emf::RecordText(record))
                texts.push_back(*text);
            return true;
        });
        return texts;
    }

    int64_t EmfBytes() const
    {
        int64_t bytes = 0;
        for (int32_t i = 0; i < report->EMFPages->Count(); ++i)
            bytes += static_cast<int64_t>(report->EMFPages->Items(i)->Metafile->Bytes().size());
        return bytes;
    }

    int32_t Records() const { return records_; }

    TznReport* report; // owned by the form

private:
    TznBandView& Band(TznPage& page, uint8_t kind, int32_t y, int32_t height)
    {
        auto* band = new TznBandView(report);
        band->FrameSides = kind;
        band->X = 0;
        band->Y = y;
        band->Width = 718;
        band->Height = height;
        page.AddObject(band);
        return *band;
    }

    TznMemoView& Text(TznPage& page, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                      int32_t points, TFontStyles style)
    {
        auto* memo = new TznMemoView(report);
        memo->X = x;
        memo->Y = y;
        memo->Width = width;
        memo->Height = height;
        memo->FrameSides = 0;
        memo->Font.SetName("Arial");
        memo->Font.SetSize(points);
        memo->Font.SetStyle(style);
        memo->Font.SetColor(clBlack);
        memo->Memo.Add(text);
        page.AddObject(memo);
        return *memo;
    }

    int32_t records_;
    std::unique_ptr<TDataModule> form_;
};

// Prepares, and answers false (with the benchmark's error) when the result is wrong.
bool PrepareChecked(benchmark::State& state, ListReport& list)
{
    list.report->EMFPages->Clear();
    const bool done = list.report->Prepare();
    const std::string fault = done ? list.CheckOutput() : "the preparation failed: " + BuildErrorText;
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return false;
    }
    return true;
}

// What every benchmark runs on: the modules, the list report of range(0)
// records (or `records`) and, once Prepared says so, its checked pages.
struct Bench {
    explicit Bench(benchmark::State& state, int32_t records = 0, bool showProgress = false)
        : list(records > 0 ? records : static_cast<int32_t>(state.range(0)))
    {
        list.report->ShowProgress = showProgress;
        prepared = PrepareChecked(state, list);
    }

    Modules modules;
    ScopedMessageBoxRecorder boxes;
    ListReport list;
    bool prepared = false;
};

void SetPageCounters(benchmark::State& state, const ListReport& list)
{
    const double pages = static_cast<double>(list.report->EMFPages->Count());
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void Preparation(benchmark::State& state, bool progressDialog)
{
    Bench bench(state, 0, progressDialog);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    for (auto _ : state) {
        state.PauseTiming();
        list.report->EMFPages->Clear();
        state.ResumeTiming();
        list.report->Prepare();
    }
    if (const std::string fault = list.CheckOutput(); !fault.empty())
        state.SkipWithError(fault.c_str());
    SetPageCounters(state, list);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(list.Records()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Prepare(benchmark::State& state) { Preparation(state, false); }
void BM_PrepareWithProgressDialog(benchmark::State& state) { Preparation(state, true); }

// Heap in use by the prepared pages against their EMF bytes.
void BM_MemoryPerPage(benchmark::State& state)
{
    Bench bench(state);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    double heapPerPage = 0;
    for (auto _ : state) {
        list.report->EMFPages->Clear();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        list.report->Prepare();
        const size_t after = mallinfo2().uordblks;
        heapPerPage = static_cast<double>(after - before) / list.report->EMFPages->Count();
    }
    if (const std::string fault = list.CheckOutput(); !fault.empty())
        state.SkipWithError(fault.c_str());
    const double emfPerPage = static_cast<double>(list.EmfBytes()) / list.report->EMFPages->Count();
    state.counters["heap/page"] = heapPerPage;
    state.counters["emf/page"] = emfPerPage;
    state.counters["heap/emf"] = heapPerPage / emfPerPage;
}

std::string TempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zn-list-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void BM_ExportRtf(benchmark::State& state)
{
    Bench bench(state);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    ScopedModalResponder options(QDialog::Accepted);
    const std::string file = TempFile("export.rtf");
    for (auto _ : state)
        list.report->ExportToFile(TznRichExportFilter::Class(), file);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0 || bench.boxes.Count() != 0)
        state.SkipWithError("the export wrote nothing");
    else
        state.counters["rtf bytes"] = static_cast<double>(size);
    std::filesystem::remove(file, error);
    SetPageCounters(state, list);
}

void BM_SavePreparedFile(benchmark::State& state)
{
    Bench bench(state);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    const std::string file = TempFile("save.znp");
    for (auto _ : state)
        list.report->SavePreparedFile(file);
    std::error_code error;
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(file, error));
    std::filesystem::remove(file, error);
    SetPageCounters(state, list);
}

void BM_LoadPreparedFile(benchmark::State& state)
{
    Bench bench(state);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    const std::string file = TempFile("load.znp");
    list.report->SavePreparedFile(file);
    for (auto _ : state) {
        state.PauseTiming();
        list.report->EMFPages->Clear();
        state.ResumeTiming();
        list.report->OpenPreparedFile(file);
    }
    std::error_code error;
    std::filesystem::remove(file, error);
    if (const std::string fault = list.CheckOutput(); !fault.empty())
        state.SkipWithError(("the loaded pages: " + fault).c_str());
    SetPageCounters(state, list);
}

// One full page drawn by the preview at a zoom of range(0) per cent.
void BM_RepaintPage(benchmark::State& state)
{
    Bench bench(state, 10000);
    if (!bench.prepared)
        return;
    ListReport& list = bench.list;
    const int zoom = static_cast<int>(state.range(0));
    TStandardPreview preview;
    preview.Report = list.report;
    preview.Zoom = zoom;
    const int width = 793 * zoom / 100;
    const int height = 1122 * zoom / 100;
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        preview.DrawPage(painter, 1, {0, 0, width, height});
    }
    state.counters["pages/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void Records(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000); }

BENCHMARK(BM_Prepare)->Apply(Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareWithProgressDialog)->Apply(Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemoryPerPage)->Apply(Records)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportRtf)->Apply(Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePreparedFile)->Apply(Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPreparedFile)->Apply(Records)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
