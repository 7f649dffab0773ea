// Recording prepared pages and replaying one into an A4 image.
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

// Text drawing needs the font database of a GUI application (offscreen).
void ensureApplication()
{
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static,
    // and the application itself is made once, on the first call.
    static int argc = 1;
    static char name[] = "bench_emf_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // This must be set before the constructor, which reads it to choose the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// One A4 page (794 x 1123 pixels) of 300 text records in three columns.
void recordPage(zn::TMetafile& metafile)
{
    metafile.SetWidth(794);
    metafile.SetHeight(1123);
    zn::TMetafileCanvas canvas(metafile);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(8);
    canvas.Brush().SetStyle(zn::TBrushStyle::bsClear);
    // Record 299 falls in column 2 of row 99, at x 520 and y 1109, still inside the page height of
    // 1123.
    for (int i = 0; i < 300; ++i)
        canvas.TextOut(20 + (i % 3) * 250, 20 + (i / 3) * 11, "Riga di dettaglio numero " + std::to_string(i));
}

void BM_Record1000Pages(benchmark::State& state)
{
    for (auto _ : state) {
        size_t bytes = 0;
        for (int page = 0; page < 1000; ++page) {
            zn::TMetafile metafile;
            recordPage(metafile);
            bytes += metafile.Bytes().size();
        }
        benchmark::DoNotOptimize(bytes);
        // The byte count restarts in each iteration, so the counter holds the average over one run
        // of 1000 pages.
        state.counters["bytes_per_page"] = static_cast<double>(bytes) / 1000;
    }
}
BENCHMARK(BM_Record1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayPageA4(benchmark::State& state)
{
    ensureApplication();
    zn::TMetafile metafile;
    // The page is recorded once outside the loop, so that only clearing the image and replaying
    // are timed.
    recordPage(metafile);
    QImage image(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        zn::EmfPlayer::play(painter, metafile, QRectF(0, 0, 794, 1123));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ReplayPageA4)->Unit(benchmark::kMillisecond);

} // namespace
