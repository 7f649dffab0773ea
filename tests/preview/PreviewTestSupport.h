#pragma once
// Helpers of the preview tests: the preview, printer and engine modules
// started as the program starts them, prepared pages recorded by a drawing
// function or spliced from hand-made records (with the metafile tests' record
// walks), and a window shown offscreen at a known size.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "build/EMFPages.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "platform/EmfRecorder.h"
#include "platform/EmfTestSupport.h"
#include "platform/Metafile.h"
#include "preview/PreviewControls.h"
#include "preview/PreviewModule.h"
#include "preview/StandardPreview.h"

namespace zn::previewtest {

// The preview module starts before the engine, as in the program.
struct PreviewModuleInstalled {
    PreviewModuleInstalled() { InstallPreviewModule(); }
    ~PreviewModuleInstalled() { PreviewModuleEnd(); }
};

// A4 in tenths of a millimetre, and its page-pixel size (x 96 div 254).
constexpr int32_t A4Width = 2100;
constexpr int32_t A4Height = 2970;
constexpr int32_t A4PixelWidth = 793;
constexpr int32_t A4PixelHeight = 1122;

// Appends a prepared page of that paper whose metafile is what draw records.
inline TPreparedPage& AddPage(TznReport& report, int32_t width = A4Width, int32_t height = A4Height,
                              const std::function<void(TMetafileCanvas&)>& draw = {})
{
    auto page = std::make_unique<TPreparedPage>();
    page->PaperSize = width == A4Width && height == A4Height ? 9 : 256;
    page->Width = width;
    page->Height = height;
    page->Orientation = width > height ? 1 : 0;
    page->PageFlag = 1;
    page->Metafile = std::make_unique<TMetafile>();
    page->Metafile->SetWidth(width * 96 / 254);
    page->Metafile->SetHeight(height * 96 / 254);
    {
        TMetafileCanvas canvas(*page->Metafile);
        if (draw)
            draw(canvas);
    }
    report.EMFPages->List.push_back(std::move(page));
    return *report.EMFPages->List.back();
}

using emftest::Put32;
using emftest::RecordAt;
using emftest::Records;
using emftest::U32;

// The place (0 for the header) of the n-th record (from 0) of that type.
inline int IndexOfRecord(const std::vector<uint8_t>& emf, uint32_t type, int n = 0)
{
    const std::vector<RecordAt> records = Records(emf);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].type == type && n-- == 0)
            return static_cast<int>(i);
    return -1;
}

// A record of the given type: its size, then the 32-bit fields, signed.
inline std::vector<uint8_t> MakeRecord(uint32_t type, const std::vector<int32_t>& fields)
{
    return emftest::MakeRecord(type, std::vector<uint32_t>(fields.begin(), fields.end()));
}

// The page's metafile with records put in before its closing EOF record.
inline void SpliceRecords(TPreparedPage& page, const std::vector<std::vector<uint8_t>>& records)
{
    const int32_t w = page.Metafile->Width();
    const int32_t h = page.Metafile->Height();
    page.Metafile->SetEnhancedBytes(emftest::WithRecords(page.Metafile->Bytes(), records), w, h);
}

// An EMR_POLYLINE whose bounds field says bounds while its points are points.
inline std::vector<uint8_t> Polyline(const TRect& bounds, const std::vector<TPoint>& points)
{
    std::vector<int32_t> fields{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom,
                                static_cast<int32_t>(points.size())};
    for (const TPoint& p : points) {
        fields.push_back(p.X);
        fields.push_back(p.Y);
    }
    return MakeRecord(emf::EMR_POLYLINE, fields);
}

// Counts the refusal beeps for its lifetime instead of sounding them.
class ScopedBeepCounter {
public:
    ScopedBeepCounter() : previous_(SetBeepHandler([this] { ++count_; })) {}
    ~ScopedBeepCounter() { SetBeepHandler(std::move(previous_)); }
    ScopedBeepCounter(const ScopedBeepCounter&) = delete;
    ScopedBeepCounter& operator=(const ScopedBeepCounter&) = delete;
    int Count() const { return count_; }

private:
    int count_ = 0;
    std::function<void()> previous_;
};

// Deletes the windows that released themselves.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Shows a window of the report's pages at a client size, as the report
// shows it (but not maximized, so that its size is known).
inline void ShowAtSize(TStandardPreview& window, TznReport& report, int width, int height)
{
    window.Report = &report;
    window.Modal = 1;
    window.setWindowState(Qt::WindowNoState);
    window.resize(width, height);
    window.show();
    QCoreApplication::processEvents();
}

// The number of pixels in r whose colour is rgb.
inline int CountPixels(const QImage& image, const QRect& r, QRgb rgb)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                ++n;
    return n;
}

// The number of pixels in r darker than mid grey (ink, anti-aliased or not).
inline int CountDarkPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

} // namespace zn::previewtest
