// Laying out and recording wrapped text objects, as a build draws them:
// 10,000 objects 200 pixels wide holding a paragraph of Arial 10 that wraps
// to five lines, twelve objects to an A4 page, each page a fresh
// metafile. A quarter of the objects are justified.
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ObjectCount = 10000;
constexpr int ObjectsPerPage = 12;

const char* const Paragraph = "Il presente documento riepiloga le voci di spesa del mese, con i totali per "
                              "reparto, le note del responsabile e le scadenze dei pagamenti ancora aperti.";

void BM_WrapAndRecord10000TextObjects(benchmark::State& state)
{
    zn::PrinterModuleStart();
    zn::EngineStart();
    {
        // The inner block destroys the text objects and the report before the modules end; the
        // objects, declared after the report they were given, go first.
        zn::TznReport report;
        zn::DocumentMode = 1;
        zn::FirstPass = 0;
        std::vector<std::unique_ptr<zn::TznMemoView>> memos;
        memos.reserve(ObjectCount);
        for (int i = 0; i < ObjectCount; ++i) {
            auto memo = std::make_unique<zn::TznMemoView>(&report);
            memo->Width = 200;
            memo->Height = 100;
            memo->Flags = zn::mfWordWrap;
            // Remainders 0 to 2 serve directly as alignment values, and 3 selects justified text.
            memo->Alignment = i % 4 == 3 ? zn::maJustify : i % 4;
            memo->Memo.Add(std::string(Paragraph) + " " + std::to_string(i));
            memos.push_back(std::move(memo));
        }

        size_t lines = 0;
        size_t bytes = 0;
        for (auto _ : state) {
            // Both sums restart here, so the counters below describe a single pass however many
            // iterations run.
            lines = 0;
            bytes = 0;
            for (int first = 0; first < ObjectCount; first += ObjectsPerPage) {
                zn::TMetafile page;
                page.SetWidth(794);
                page.SetHeight(1123);
                {
                    // The canvas has its own block so that it is destroyed, and the recording
                    // finished, before the page's bytes are counted.
                    zn::TMetafileCanvas canvas(page);
                    // The second condition ends the last page early: it starts at object 9996 and
                    // holds only four.
                    for (int k = 0; k < ObjectsPerPage && first + k < ObjectCount; ++k) {
                        zn::TznMemoView& memo = *memos[static_cast<size_t>(first + k)];
                        // Three columns by four rows: k = 11 lies at X 520 and Y 760, so its 200
                        // by 100 box ends at 720 and 860, inside the page.
                        memo.X = 40 + (k % 3) * 240;
                        memo.Y = 40 + (k / 3) * 240;
                        memo.DrawMode = zn::dmNormal;
                        memo.Draw(canvas);
                        lines += static_cast<size_t>(memo.DisplayLines.Count());
                    }
                }
                bytes += page.Bytes().size();
            }
            benchmark::DoNotOptimize(bytes);
        }
        state.counters["lines_per_object"] = static_cast<double>(lines) / ObjectCount;
        // The page count is rounded up: (10000 + 11) / 12 gives 834, the partly filled last page
        // included.
        state.counters["bytes_per_page"] =
            static_cast<double>(bytes) / ((ObjectCount + ObjectsPerPage - 1) / ObjectsPerPage);
        state.counters["objects_per_s"] =
            benchmark::Counter(static_cast<double>(ObjectCount) * static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate);
        // DocumentMode is a global, so it is put back to 0 for whatever runs next.
        zn::DocumentMode = 0;
    }
    zn::EngineEnd();
    zn::PrinterModuleEnd();
}
BENCHMARK(BM_WrapAndRecord10000TextObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
