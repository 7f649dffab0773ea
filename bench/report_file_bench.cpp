// Reading a report template of 1,000 objects (text objects of two lines and
// the bands they lie in) from memory.
#include <benchmark/benchmark.h>

#include <string>

#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"

namespace {

constexpr int ObjectCount = 1000;
constexpr int TextsPerBand = 19; // 50 bands and 950 texts

// Ties the module starts to a scope: the printer module starts first and ends last. Declared first
// in the benchmark, it outlives the reports made there.
struct Engine {
    Engine()
    {
        zn::PrinterModuleStart();
        zn::EngineStart();
    }
    ~Engine()
    {
        zn::EngineEnd();
        zn::PrinterModuleEnd();
    }
};

// The template file, made once by the report's own writer.
std::string TemplateBytes()
{
    zn::TznReport report;
    zn::TznPage* page = report.Pages->Items(0);
    for (int i = 0; i < ObjectCount; ++i) {
        zn::TznView* view;
        // Objects come in groups of twenty: numbers 0, 20, 40 and so on are bands, and the 19
        // after each are texts.
        if (i % (TextsPerBand + 1) == 0) {
            view = zn::CreateViewObject(zn::okBand, std::string());
            // The empty result tells the benchmark to skip itself with an error.
            if (!view)
                return std::string();
            view->FrameSides = zn::bkMasterData;
            view->FormatString = "Dati";
        } else {
            auto* text = new zn::TznMemoView(&report);
            text->Memo.Add("Cliente: [Clienti.\"Ragione sociale\"]");
            text->Memo.Add("Totale € [Totale]");
            text->HighlightCondition = "[Totale] > 1000";
            view = text;
        }
        // Four objects share a row and rows lie 4 pixels apart: object 7 gets X 570 and Y 4, the
        // last one Y 996.
        view->X = (i % 4) * 190;
        view->Y = (i / 4) * 4;
        view->Width = 180;
        view->Height = 18;
        page->AddObject(view);
    }
    for (int i = 0; i < 20; ++i) {
        const int index = report.Values->AddValue();
        report.Values->SetName(index, "Valore" + std::to_string(i));
        report.Values->Items(index)->Kind = zn::vkSpecial;
        report.Values->Items(index)->SpecialIndex = zn::svExpression;
        report.Values->Items(index)->FieldName = "[A] + " + std::to_string(i);
    }
    zn::TMemoryStream stream;
    report.WriteToStream(stream);
    // The explicit size keeps any zero bytes of the data, and the copy outlives the local stream.
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void BM_ReadTemplateOf1000Objects(benchmark::State& state)
{
    Engine engine;
    zn::ScopedMessageBoxRecorder boxes;
    const std::string bytes = TemplateBytes();
    if (bytes.empty()) {
        state.SkipWithError("the object classes are not available");
        return;
    }
    zn::TMemoryStream stream;
    stream.WriteBytes(bytes);
    // One report is read into again and again, so the final count of 1000 objects holds only if
    // each read replaces the objects of the one before.
    zn::TznReport report;
    for (auto _ : state) {
        // Each read leaves the position further on, so the stream is rewound first.
        stream.SetPosition(0);
        report.ReadFromStream(stream);
        benchmark::DoNotOptimize(report.Pages->Items(0)->Objects.data());
    }
    // Checked after the loop to keep it out of the timing; a message box recorded at any point
    // also fails the run.
    if (boxes.Count() != 0 || report.Pages->Items(0)->Objects.size() != ObjectCount)
        state.SkipWithError("the template did not read back whole");
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadTemplateOf1000Objects)->Unit(benchmark::kMillisecond);

} // namespace
