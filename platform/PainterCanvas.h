#pragma once
// A canvas that draws at once on a QPainter (the preview's page frames and
// shadows, metafiles played onto the screen or a printer) or into the pixels
// of a TBitmap. Logical units are the painter's own coordinates. For the
// preview and platform code (includes Qt).
#include "platform/Canvas.h"
#include "platform/GdiPainter.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>
#include <vector>

namespace zn {

class TPainterCanvas : public TCanvas {
public:
    explicit TPainterCanvas(QPainter& painter);
    ~TPainterCanvas() override;

    void DrawMetafile(const TRect& dest, const TMetafile& metafile) override;

    // A bitmap's canvas ends its painting here (the pixels are then final);
    // the next drawing begins it again. Nothing for a caller's painter.
    void endPainting();

protected:
    explicit TPainterCanvas(TBitmap& bitmap);
    friend std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap);

    void realizeFont(const TLogFont& font) override;
    void realizePen(const TPen& pen) override;
    void realizeBrush(const TBrush& brush) override;
    void applyBkMode(int mode) override;
    void applyBkColor(uint32_t rgb) override;
    void applyTextColor(uint32_t rgb) override;
    void applyTextAlign(uint32_t align) override;
    void applyStretchMode(int mode) override;
    void deviceMoveTo(int32_t x, int32_t y) override;
    void deviceLineTo(int32_t x, int32_t y) override;
    void deviceRectangle(const TRect& r) override;
    void deviceFillRect(const TRect& r) override;
    void deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                    const std::vector<int32_t>& dx) override;
    void deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source) override;
    void deviceSaveDC() override;
    void deviceRestoreDC(int relative) override;
    void deviceIntersectClip(const TRect& r) override;
    TRect deviceBounds() const override;

private:
    GdiPainter* gdi();

    QPainter* external_ = nullptr;
    TBitmap* bitmap_ = nullptr;
    std::unique_ptr<QImage> image_;
    std::unique_ptr<QPainter> own_;
    std::unique_ptr<GdiPainter> gdi_;
    TRect bounds_;

    struct State {
        GdiPen pen;
        GdiBrush brush;
        TLogFont font;
        int bkMode = OPAQUE;
        uint32_t bkColor = 0xFFFFFF;
        uint32_t textColor = 0;
        uint32_t textAlign = 0;
        int stretchMode = BLACKONWHITE;
        std::optional<QRegion> clip;  // device pixels
        double posX = 0, posY = 0;  // the current position
    };
    State state_;
    std::vector<State> saved_;
};

// The canvas of a bitmap (what TBitmap::Canvas creates).
std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap);

// A bitmap as a QImage (a copy) and back.
QImage BitmapToImage(const TBitmap& bitmap);
TBitmap ImageToBitmap(const QImage& image);

} // namespace zn
