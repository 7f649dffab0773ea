// Creating many report objects in one report: each new object looks for the
// first free default name among all objects already there.
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "model/View.h"

#include <benchmark/benchmark.h>

namespace {

class MemoNamed : public zn::TznView {
public:
    explicit MemoNamed(zn::TznReport* report) : zn::TznView(report, "TznMemoView") {}
};

// N objects created one after the other, each put on the page before the next.
void CreateObjects(benchmark::State& state)
{
    zn::PrinterModuleStart();
    zn::EngineStart();
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        zn::TznReport report;
        zn::TznPage* page = report.Pages->Items(0);
        for (int i = 0; i < count; ++i)
            page->AddObject(new MemoNamed(&report));
        benchmark::DoNotOptimize(page->Objects.back()->Name);
    }
    zn::EngineEnd();
    zn::PrinterModuleEnd();
}
BENCHMARK(CreateObjects)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
