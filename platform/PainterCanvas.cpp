/*
 * Carries out canvas drawing through a QPainter, either one handed in or one opened on the memory
 * of a bitmap. Pen, brush, font, position and clip are collected in state_, and drawing calls pass
 * what they need to the GdiPainter from gdi(). For a bitmap gdi() opens the painter on first use,
 * endPainting() closes it, and a later call opens a new one. gdi() gives null for an empty bitmap,
 * so callers test it.
 */
#include "platform/PainterCanvas.h"

#include "platform/Bitmap.h"
#include "platform/EmfPlayer.h"
#include "platform/Metafile.h"

#include <cstring>

namespace zn {

// The pixels are copied, so later changes to the bitmap do not reach the image.
QImage BitmapToImage(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<size_t>(bitmap.Width()) * 4);
    return image;
}

TBitmap ImageToBitmap(const QImage& image)
{
    if (image.isNull())
        return {};
    // Converting first guarantees the 4 bytes per pixel that the row copy counts on.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TBitmap bitmap(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(bitmap.ScanLine(y), argb.constScanLine(y), static_cast<size_t>(argb.width()) * 4);
    return bitmap;
}

// The canvas keeps a pointer to the bitmap, which must outlive it.
std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap)
{
    return std::unique_ptr<TCanvas>(new TPainterCanvas(bitmap));
}

TPainterCanvas::TPainterCanvas(QPainter& painter) : external_(&painter)
{
    QRectF box;
    if (painter.hasClipping())
        box = painter.clipBoundingRect();
    else if (painter.device())
        box = painter.worldTransform().inverted().mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    const QRect r = box.toAlignedRect();
    // QRect::right() is left plus width minus one, so the exclusive edges are worked out from the
    // size.
    bounds_ = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    gdi_ = std::make_unique<GdiPainter>(painter);
}

TPainterCanvas::TPainterCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

TPainterCanvas::~TPainterCanvas() { endPainting(); }

void TPainterCanvas::endPainting()
{
    if (!bitmap_)
        return;
    // The order matters: gdi_ draws through own_, and own_ must end before the image it paints on
    // goes away.
    gdi_.reset();
    own_.reset();
    image_.reset();
}

GdiPainter* TPainterCanvas::gdi()
{
    if (gdi_)
        return gdi_.get();
    if (!bitmap_ || bitmap_->Empty())
        return nullptr;
    // The image wraps the bitmap's memory without copying, so drawing lands in the bitmap itself.
    // That memory must stay in place while the painter is open.
    image_ = std::make_unique<QImage>(reinterpret_cast<uchar*>(bitmap_->Bits()), bitmap_->Width(), bitmap_->Height(),
                                      bitmap_->Width() * 4, QImage::Format_ARGB32);
    own_ = std::make_unique<QPainter>(image_.get());
    gdi_ = std::make_unique<GdiPainter>(*own_);
    gdi_->setClip(state_.clip);
    return gdi_.get();
}

TRect TPainterCanvas::deviceBounds() const
{
    if (bitmap_)
        return {0, 0, bitmap_->Width(), bitmap_->Height()};
    return bounds_;
}

void TPainterCanvas::realizeFont(const TLogFont& font) { state_.font = font; }

void TPainterCanvas::realizePen(const TPen& pen)
{
    // Indexed by the pen style's numeric value, so the entries must keep the order of that enum.
    static const int styles[] = {GdiPen::Solid, GdiPen::Dash, GdiPen::Dot, GdiPen::DashDot,
                                 GdiPen::DashDotDot, GdiPen::Null, GdiPen::InsideFrame};
    state_.pen.style = styles[static_cast<int>(pen.Style())];
    state_.pen.width = pen.Width();
    state_.pen.rgb = ColorToRGB(pen.Color());
}

void TPainterCanvas::realizeBrush(const TBrush& brush)
{
    GdiBrush b;
    b.rgb = ColorToRGB(brush.Color());
    if (brush.Bitmap()) {
        b.kind = GdiBrush::Pattern;
        b.pattern = BitmapToImage(*brush.Bitmap());
    } else {
        switch (brush.Style()) {
        case TBrushStyle::bsSolid: b.kind = GdiBrush::Solid; break;
        case TBrushStyle::bsClear: b.kind = GdiBrush::Null; break;
        default:
            b.kind = GdiBrush::Hatched;
            // The hatch number is the distance from bsHorizontal, which gets 0, so the order of
            // the enumerators matters.
            b.hatch = static_cast<int>(brush.Style()) - static_cast<int>(TBrushStyle::bsHorizontal);
            break;
        }
    }
    state_.brush = b;
}

void TPainterCanvas::applyBkMode(int mode) { state_.bkMode = mode; }
void TPainterCanvas::applyBkColor(uint32_t rgb) { state_.bkColor = rgb; }
void TPainterCanvas::applyTextColor(uint32_t rgb) { state_.textColor = rgb; }
void TPainterCanvas::applyTextAlign(uint32_t align) { state_.textAlign = align; }
void TPainterCanvas::applyStretchMode(int mode) { state_.stretchMode = mode; }
void TPainterCanvas::deviceMoveTo(int32_t x, int32_t y)
{
    state_.posX = x;
    state_.posY = y;
}

void TPainterCanvas::deviceLineTo(int32_t x, int32_t y)
{
    if (GdiPainter* g = gdi())
        g->line(state_.posX, state_.posY, x, y, state_.pen);
    // The position moves on even when there was no painter to draw with.
    deviceMoveTo(x, y);
}

void TPainterCanvas::deviceRectangle(const TRect& r)
{
    if (GdiPainter* g = gdi())
        g->rectangle(r.Left, r.Top, r.Right, r.Bottom, state_.pen, state_.brush);
}

void TPainterCanvas::deviceFillRect(const TRect& r)
{
    if (GdiPainter* g = gdi())
        g->fillRect(r.Left, r.Top, r.Right, r.Bottom, state_.brush);
}

void TPainterCanvas::deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                                const std::vector<int32_t>& dx)
{
    GdiPainter* g = gdi();
    if (!g)
        return;
    std::optional<QRectF> box;
    if (rect)
        box = QRectF(QPointF(rect->Left, rect->Top), QPointF(rect->Right, rect->Bottom));
    GdiTextRun run = TextRunIn(state_, x, y, options, box);
    run.addUtf16(text, dx, nullptr);  // the canvas gives an advance for every unit
    g->text(run);
    // With TA_UPDATECP the current position moves right by the width of the run; posY stays.
    if (state_.textAlign & TA_UPDATECP)
        state_.posX += run.width();
}

void TPainterCanvas::deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    GdiPainter* g = gdi();
    if (!g)
        return;
    // The copy is made before drawing, so the source may be the bitmap being drawn on.
    const QImage image = BitmapToImage(bitmap);
    g->image(image, QRectF(source.Left, source.Top, source.Width(), source.Height()), dest.Left, dest.Top, dest.Width(),
             dest.Height(), state_.stretchMode == HALFTONE, 0x00CC0020);
}

void TPainterCanvas::deviceSaveDC() { saved_.push_back(state_); }

void TPainterCanvas::deviceRestoreDC(int relative)
{
    const int64_t target = SavedStateIndex(relative, static_cast<int64_t>(saved_.size()));
    if (target < 0)
        return;
    state_ = saved_[static_cast<size_t>(target)];
    // The restored state and those saved after it are discarded: with three saved and target 1,
    // one remains.
    saved_.resize(static_cast<size_t>(target));
    // Without an open painter nothing is needed, as gdi() sets the clip when it opens one.
    if (gdi_)
        gdi_->setClip(state_.clip);
}

void TPainterCanvas::deviceIntersectClip(const TRect& r)
{
    GdiPainter* g = gdi();
    QRect device;
    if (g) {
        device = g->deviceRect(r.Left, r.Top, r.Right, r.Bottom);
    } else {
        device = QRect(r.Left, r.Top, r.Width(), r.Height());
    }
    const QRegion region(device);
    // An unset clip means no limit yet, so the region becomes the clip. After that it can only
    // shrink until deviceRestoreDC brings back an earlier one.
    state_.clip = state_.clip ? (*state_.clip & region) : region;
    if (g)
        g->setClip(state_.clip);
}

void TPainterCanvas::DrawMetafile(const TRect& dest, const TMetafile& metafile)
{
    GdiPainter* g = gdi();
    if (!g || metafile.Empty())
        return;
    QPainter& painter = g->painter();
    // The player takes the painter as its caller left it.
    painter.save();
    // Replaces the transform in force; the save and restore around it undo this along with the
    // player's painter changes.
    painter.setWorldTransform(g->baseTransform());
    EmfPlayer::play(painter, metafile, QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()));
    painter.restore();
}

} // namespace zn
