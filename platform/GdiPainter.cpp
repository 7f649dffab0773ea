/*
 * Turns GDI-style drawing in logical units into QPainter calls in device pixels. The constructor
 * keeps the painter's transform as base_ and resets it to identity; setTransform() then combines
 * the logical mapping with base_ into device_, which the drawing methods apply themselves. When
 * device_ neither rotates nor shears, rectangles, solid outlines and horizontal or vertical lines
 * become whole-pixel fills through deviceRect() and band(); other shapes go to Qt as paths or with
 * a pen from qtPen(). GdiTextRun pairs characters with advances, and text() places a glyph for
 * each, using fonts cached by rawFont().
 */
#include "platform/GdiPainter.h"

#include "platform/GraphicsTypes.h"
#include "platform/UnicodeText.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace zn {

namespace {

// Raster operation codes as GDI defines them. image() switches on those that combine a source
// image, patBlt() on those without one; a code that neither switch names paints in the painter's
// current composition mode.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t PATINVERT = 0x005A0049;

// The font file as a face of Qt's font database, so that every output can
// name it: a printer or PDF engine embeds such a face and its text stays
// text, while a face loaded from a file's bytes reaches it as outlines only.
// Null when the database picks another face for the file's family and style
// (a system face of the same name): glyph indexes and shapes must be the
// file's own. Called with the cache's lock held.
QRawFont databaseFont(const std::string& file, const QRawFont& fromFile)
{
    static auto& registered = *new std::map<std::string, bool>;
    auto [it, added] = registered.try_emplace(file, false);
    // A file is registered with Qt once, and a failure is remembered too, so later sizes of the
    // same file don't try again.
    if (added)
        it->second = QFontDatabase::addApplicationFont(QString::fromStdString(file)) >= 0;
    if (!it->second)
        return {};
    QFont font(fromFile.familyName());
    font.setStyleName(fromFile.styleName());
    font.setHintingPreference(QFont::PreferDefaultHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    // QFont takes whole pixel sizes of at least 1, so the lookup uses a rounded size; the exact
    // fractional size is set on the raw font afterwards.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fromFile.pixelSize()))));
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return {};
    raw.setPixelSize(fromFile.pixelSize());
    // The same face: the header (checksum, dates, units) and glyph count.
    for (const char* table : {"head", "maxp"})
        if (raw.fontTable(table) != fromFile.fontTable(table))
            return {};
    return raw;
}

// Glyph sources by file and pixel size; bounded so that a zoom sweep does
// not keep every size alive.
QRawFont rawFont(const std::string& file, double pixelSize)
{
    static std::mutex mutex;
    // Never destroyed: glyph sources must not outlive the application's
    // font database at program end.
    static auto& cache = *new std::map<std::pair<std::string, int>, QRawFont>;
    // Sizes are keyed in sixteenths of a pixel, and the font is built at the rounded size: 12.34
    // gives key 197 and a font of 12.3125 pixels. Nearly equal zoom steps thus share one entry.
    const int key = static_cast<int>(std::lround(pixelSize * 16));
    std::lock_guard lock(mutex);
    auto it = cache.find({file, key});
    if (it != cache.end())
        return it->second;
    // Clearing drops the whole cache, not the oldest entry. Fonts already handed out stay usable,
    // because QRawFont copies share their data by reference count.
    if (cache.size() > 128)
        cache.clear();
    QRawFont font(QString::fromStdString(file), key / 16.0, QFont::PreferDefaultHinting);
    if (font.isValid()) {
        QRawFont named = databaseFont(file, font);
        if (named.isValid())
            font = named;
    }
    // An invalid font is stored as well, so a file that can't be loaded is not read again for each
    // run of text at that size.
    cache[{file, key}] = font;
    return font;
}

// The square root of the area scale gives one factor for pen widths even when the axes differ:
// scales of 2 and 8 have determinant 16 and give 4. Rotation and mirroring don't change it.
double uniformScale(const QTransform& t)
{
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    return std::sqrt(std::abs(det));
}

} // namespace

// Keeps text and advances the same length, which text() relies on to pair them by index. dx is
// indexed by UTF-16 unit, not by character.
void GdiTextRun::addUtf16(std::u16string_view units, std::span<const int32_t> dx, const FontMetrics* widths)
{
    for (size_t i = 0; i < units.size();) {
        const size_t first = i;
        const char32_t cp = unicode::NextUtf16(units, i);
        double advance = 0;
        if (first < dx.size()) {
            // A surrogate pair takes the advances of both its units: 7 and 0 give one character of
            // 7. If dx ends inside the pair, the first unit's advance alone counts.
            for (size_t k = first; k < i && k < dx.size(); ++k)
                advance += dx[k];
        } else if (widths) {
            advance = widths->charWidth(cp);
        }
        text.push_back(cp);
        advances.push_back(advance);
    }
}

// Bytes and characters match one to one here, so the byte index also serves as the index into dx.
void GdiTextRun::addCp1252(std::span<const uint8_t> bytes, std::span<const int32_t> dx, const FontMetrics* widths)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char32_t cp = unicode::Cp1252ToCodePoint(bytes[i]);
        text.push_back(cp);
        advances.push_back(i < dx.size() ? dx[i] : widths ? widths->charWidth(cp) : 0);
    }
}

double GdiTextRun::width() const
{
    double total = 0;
    for (double a : advances)
        total += a;
    return total;
}

GdiPainter::GdiPainter(QPainter& painter) : painter_(painter)
{
    painter_.save();
    base_ = painter_.worldTransform();
    // clipRegion() is in the painter's current coordinates, so it is mapped to device pixels
    // before the transform is reset below.
    if (painter_.hasClipping())
        baseClip_ = base_.map(painter_.clipRegion());
    painter_.setWorldTransform(QTransform());
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    device_ = base_;
}

// Pairs with the save() in the constructor, so each save() in between must have been restored by
// now.
GdiPainter::~GdiPainter() { painter_.restore(); }

// Qt applies the left factor first: logical units go to painter coordinates, then through the base
// to device pixels.
void GdiPainter::setTransform(const QTransform& logicalToPainter) { device_ = logicalToPainter * base_; }

// The regions are taken as device pixels, which holds while the painter's world transform is
// identity. Each call replaces the clip set by the one before; it doesn't narrow it further.
void GdiPainter::setClip(const std::optional<QRegion>& deviceClip)
{
    if (deviceClip) {
        painter_.setClipRegion(baseClip_ ? (*deviceClip & *baseClip_) : *deviceClip);
    } else if (baseClip_) {
        painter_.setClipRegion(*baseClip_);
    } else {
        painter_.setClipping(false);
    }
}

// Mirroring still counts as aligned, since it changes the signs on the diagonal alone. A quarter
// turn does not, as its scale sits in m12 and m21.
bool GdiPainter::axisAligned() const { return std::abs(device_.m12()) < 1e-9 && std::abs(device_.m21()) < 1e-9; }

namespace {
// Device coordinates far outside any device are clamped before they become integers.
int toPixel(double v)
{
    // The negated comparison also catches NaN, which would otherwise reach the integer cast, where
    // the result is undefined.
    if (!(v > -1e8))
        return -100000000;
    if (v > 1e8)
        return 100000000;
    // Halves round upwards on both sides of zero (2.5 to 3, -2.5 to -2), so the rounding pattern
    // doesn't change at the origin.
    return static_cast<int>(std::floor(v + 0.5));
}
} // namespace

// dx() and dy() leave out the cross terms of the matrix, so callers check axisAligned() first.
int GdiPainter::dx(double x) const { return toPixel(device_.m11() * x + device_.dx()); }
int GdiPainter::dy(double y) const { return toPixel(device_.m22() * y + device_.dy()); }

// Edges are rounded, not sizes, so neighbours meet without gap or overlap: at scale 1.5 the spans
// 0..1 and 1..2 become pixels 0..2 and 2..3. A mirrored mapping swaps the edges, hence the
// reordering.
QRect GdiPainter::deviceRect(double left, double top, double right, double bottom) const
{
    int x0 = dx(left), x1 = dx(right), y0 = dy(top), y1 = dy(bottom);
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QBrush GdiPainter::qtBrush(const GdiBrush& brush)
{
    switch (brush.kind) {
    case GdiBrush::Null: return QBrush(Qt::NoBrush);
    case GdiBrush::Solid: return QBrush(color(brush.rgb));
    case GdiBrush::Pattern:
        // A pattern brush without an image falls back to its solid colour, as does a hatch index
        // outside 0 to 5 below.
        if (!brush.pattern.isNull())
            return QBrush(brush.pattern);
        return QBrush(color(brush.rgb));
    case GdiBrush::Hatched: {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const Qt::BrushStyle style = brush.hatch >= 0 && brush.hatch < 6 ? styles[brush.hatch] : Qt::SolidPattern;
        return QBrush(color(brush.rgb), style);
    }
    }
    return QBrush(Qt::NoBrush);
}

QPen GdiPainter::qtPen(const GdiPen& pen) const
{
    if (pen.isNull())
        return QPen(Qt::NoPen);
    QPen p(color(pen.rgb));
    // The painter draws untransformed, so the width must be scaled here. Width 0 stays Qt's
    // one-pixel hairline, and a real width never falls under one pixel: 3 units at scale 0.2 give
    // 0.6, raised to 1.
    const double w = pen.width <= 0 ? 0.0 : std::max(1.0, pen.width * uniformScale(device_));
    p.setWidthF(w);
    switch (pen.style) {
    case GdiPen::Dash: p.setStyle(Qt::DashLine); break;
    case GdiPen::Dot: p.setStyle(Qt::DotLine); break;
    case GdiPen::DashDot: p.setStyle(Qt::DashDotLine); break;
    case GdiPen::DashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    p.setCapStyle(w > 1.5 ? Qt::RoundCap : Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void GdiPainter::fillDevice(const QRect& r, const QBrush& brush)
{
    if (r.isEmpty() || brush.style() == Qt::NoBrush)
        return;
    painter_.fillRect(r, brush);
}

// Edges in either order are accepted. When aligned, a rectangle whose edges round to the same
// pixel paints nothing, unlike band(), which keeps at least one pixel.
void GdiPainter::fillRect(double left, double top, double right, double bottom, const GdiBrush& brush)
{
    if (brush.isNull())
        return;
    if (axisAligned()) {
        fillDevice(deviceRect(left, top, right, bottom), qtBrush(brush));
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    painter_.fillPath(device_.map(path), qtBrush(brush));
}

void GdiPainter::fillRectColor(double left, double top, double right, double bottom, uint32_t rgb)
{
    GdiBrush brush;
    brush.rgb = rgb;
    fillRect(left, top, right, bottom, brush);
}

// One side of an outline or one straight line: a0..a1 along the line (end
// excluded), a pen of width w centred on the pixel row or column `center`.
void GdiPainter::band(double a0, double a1, double center, int32_t width, bool horizontal, const QBrush& brush)
{
    const int32_t w = std::max<int32_t>(width, 1);
    // The integer division decides which side gets the extra pixel of an even width: at center 10,
    // width 3 covers 9 to 11 and width 2 covers 9 and 10.
    const double c0 = center - width / 2;
    const double c1 = c0 + w;
    // Along the line and across it, in device pixels.
    int along0 = horizontal ? dx(a0) : dy(a0), along1 = horizontal ? dx(a1) : dy(a1);
    int across0 = horizontal ? dy(c0) : dx(c0), across1 = horizontal ? dy(c1) : dx(c1);
    if (along1 < along0)
        std::swap(along0, along1);
    if (across1 < across0)
        std::swap(across0, across1);
    // A pen of width 0 stays one device pixel at any scale: at scale 4 the span 40..44 is cut to
    // 40..41. Thin pens that round to nothing are widened the same way, so lines don't vanish when
    // zoomed out.
    if (width <= 0 || across1 == across0)
        across1 = across0 + 1;
    if (along1 == along0)
        along1 = along0 + 1;
    fillDevice(horizontal ? QRect(along0, across0, along1 - along0, across1 - across0)
                          : QRect(across0, along0, across1 - across0, along1 - along0),
               brush);
}

void GdiPainter::rectangle(double left, double top, double right, double bottom, const GdiPen& pen, const GdiBrush& brush)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (pen.isNull()) {
        // Without an outline the fill stops one pixel short at the right and bottom.
        fillRect(left, top, right - 1, bottom - 1, brush);
        return;
    }
    // The fill covers the full rectangle and the outline is painted over it, so this order must
    // stay.
    fillRect(left, top, right, bottom, brush);
    if (right - left < 1 || bottom - top < 1)
        return;
    const QBrush penBrush(color(pen.rgb));
    if (!axisAligned() || (pen.style != GdiPen::Solid && pen.style != GdiPen::InsideFrame)) {
        painter_.setPen(qtPen(pen));
        painter_.setBrush(Qt::NoBrush);
        // Half a unit inwards puts the pen on pixel centres: edges 0 and 10 give 0.5 and 9.5, the
        // centres of the first and last pixel.
        painter_.drawPolygon(device_.map(QPolygonF(QRectF(QPointF(left + 0.5, top + 0.5), QPointF(right - 0.5, bottom - 0.5)))));
        return;
    }
    const int32_t w = pen.width;
    const int32_t W = std::max<int32_t>(w, 1);
    // The bands move inwards so that their outer sides lie on the rectangle's edges. With width 3,
    // half is 1, so the top band covers top to top + 3 and the bottom one bottom - 3 to bottom.
    if (pen.style == GdiPen::InsideFrame && w > 1) {
        const double half = w / 2;
        band(left, right, top + half, w, true, penBrush);
        band(left, right, bottom - W + half, w, true, penBrush);
        band(top, bottom, left + half, w, false, penBrush);
        band(top, bottom, right - W + half, w, false, penBrush);
        return;
    }
    // The bands are lengthened to fill the corners. For edges 0 and 10 with width 3, a0 is -1 and
    // a1 is 11, the outer sides of the left band (-1..2) and the right band (8..11).
    const double half = w / 2;
    const double a0 = left - half;
    const double a1 = right - 1 - half + W;
    const double b0 = top - half;
    const double b1 = bottom - 1 - half + W;
    band(a0, a1, top, w, true, penBrush);
    band(a0, a1, bottom - 1, w, true, penBrush);
    band(b0, b1, left, w, false, penBrush);
    band(b0, b1, right - 1, w, false, penBrush);
}

void GdiPainter::line(double x0, double y0, double x1, double y1, const GdiPen& pen)
{
    if (pen.isNull() || (x0 == x1 && y0 == y1))
        return;
    const bool solid = pen.style == GdiPen::Solid || pen.style == GdiPen::InsideFrame;
    if (axisAligned() && solid && (x0 == x1 || y0 == y1)) {
        const QBrush brush(color(pen.rgb));
        if (y0 == y1) {
            // band() excludes its far end, so a backward line is shifted by one to keep its start
            // and drop its end: from 10 to 5 the span is 6..11, which paints 6 to 10.
            const double a0 = x1 > x0 ? x0 : x1 + 1;
            const double a1 = x1 > x0 ? x1 : x0 + 1;
            band(a0, a1, y0, pen.width, true, brush);
        } else {
            const double a0 = y1 > y0 ? y0 : y1 + 1;
            const double a1 = y1 > y0 ? y1 : y0 + 1;
            band(a0, a1, x0, pen.width, false, brush);
        }
        return;
    }
    painter_.setPen(qtPen(pen));
    // The half unit aims at pixel centres, as in rectangle().
    painter_.drawLine(device_.map(QPointF(x0 + 0.5, y0 + 0.5)), device_.map(QPointF(x1 + 0.5, y1 + 0.5)));
}

// Segments are drawn one by one, so a dash pattern starts anew at each point. An aligned solid
// segment leaves out its end point, which the next one paints as its start.
void GdiPainter::polyline(const QPolygonF& points, const GdiPen& pen)
{
    if (pen.isNull() || points.size() < 2)
        return;
    for (qsizetype i = 1; i < points.size(); ++i)
        line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), pen);
}

void GdiPainter::polygon(const QPolygonF& points, const GdiPen& pen, const GdiBrush& brush, bool winding)
{
    if (points.size() < 2)
        return;
    if (!brush.isNull()) {
        QPainterPath path;
        path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
        // The fill uses the points as they are, while the outline below is moved by half a unit to
        // run through pixel centres.
        path.addPolygon(device_.map(points));
        path.closeSubpath();
        painter_.fillPath(path, qtBrush(brush));
    }
    if (!pen.isNull()) {
        QPolygonF closed = points;
        // The first point is repeated because drawPolyline() doesn't close the figure itself.
        closed.append(points.first());
        QPolygonF shifted;
        for (const QPointF& p : closed)
            shifted.append(device_.map(p + QPointF(0.5, 0.5)));
        painter_.setPen(qtPen(pen));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(shifted);
    }
}

void GdiPainter::drawPath(const QPainterPath& path, const GdiPen* pen, const GdiBrush* brush)
{
    // The path is mapped before it is stroked because qtPen() already contains the scale; stroking
    // under device_ would scale the pen twice. A null pen or brush pointer skips that part.
    const QPainterPath mapped = device_.map(path);
    if (brush && !brush->isNull())
        painter_.fillPath(mapped, qtBrush(*brush));
    if (pen && !pen->isNull())
        painter_.strokePath(mapped, qtPen(*pen));
}

void GdiPainter::ellipse(double left, double top, double right, double bottom, const GdiPen& pen, const GdiBrush& brush)
{
    QPainterPath path;
    // Right and bottom are exclusive, so the curve ends one unit before them.
    path.addEllipse(QRectF(QPointF(left, top), QPointF(right - 1, bottom - 1)));
    drawPath(path, &pen, &brush);
}

void GdiPainter::roundRect(double left, double top, double right, double bottom, double cw, double ch, const GdiPen& pen,
                           const GdiBrush& brush)
{
    QPainterPath path;
    // cw and ch are full corner widths and heights, while Qt takes radii: 20 becomes 10.
    path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right - 1, bottom - 1)), cw / 2, ch / 2);
    drawPath(path, &pen, &brush);
}

void GdiPainter::setPixel(double x, double y, uint32_t rgb)
{
    // The pixel is a logical one: at scale 3 it fills a block of 3 by 3 device pixels.
    fillRectColor(x, y, x + 1, y + 1, rgb);
}

void GdiPainter::image(const QImage& img, const QRectF& source, double x, double y, double w, double h, bool smooth,
                       uint32_t rop)
{
    if (img.isNull() || w == 0 || h == 0)
        return;
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    switch (rop) {
    case SRCPAINT: painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCAND: painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCINVERT: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case NOTSRCCOPY: painter_.setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: break;
    }
    QImage picture = img;
    if (axisAligned()) {
        int x0 = dx(x), x1 = dx(x + w), y0 = dy(y), y1 = dy(y + h);
        const bool mirrorX = x1 < x0;
        const bool mirrorY = y1 < y0;
        if (mirrorX)
            std::swap(x0, x1);
        if (mirrorY)
            std::swap(y0, y1);
        QRectF src = source;
        if (mirrorX || mirrorY) {
            picture = img.mirrored(mirrorX, mirrorY);
            // Mirroring the image also moves the wanted part: in an image 100 wide, source columns
            // 10 to 30 lie at 70 to 90 afterwards.
            if (mirrorX)
                src.moveLeft(img.width() - source.right());
            if (mirrorY)
                src.moveTop(img.height() - source.bottom());
        }
        if (x1 > x0 && y1 > y0)
            painter_.drawImage(QRectF(x0, y0, x1 - x0, y1 - y0), picture, src);
    } else {
        // A rotated or sheared mapping is left to Qt, so the rectangle stays in logical units here
        // and isn't snapped to pixels.
        painter_.setWorldTransform(device_);
        painter_.drawImage(QRectF(x, y, w, h), picture, source);
    }
    painter_.restore();
}

void GdiPainter::patBlt(double x, double y, double w, double h, const GdiBrush& brush, uint32_t rop)
{
    GdiBrush fill = brush;
    painter_.save();
    switch (rop) {
    case BLACKNESS:
        // A fresh brush is solid by default, so this operation paints even when the caller's brush
        // is null. The operations that keep the caller's brush paint nothing in that case.
        fill = GdiBrush{};
        fill.rgb = 0;
        break;
    case WHITENESS:
        fill = GdiBrush{};
        fill.rgb = 0xFFFFFF;
        break;
    case DSTINVERT:
        fill = GdiBrush{};
        fill.rgb = 0xFFFFFF;
        // XOR with white flips each colour bit, so 0x12 becomes 0xED, and a second call brings the
        // old picture back.
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case PATINVERT: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: break;
    }
    fillRect(x, y, x + w, y + h, fill);
    painter_.restore();
}

void GdiPainter::text(const GdiTextRun& run)
{
    const auto metrics = FontMetricsRegistry::get(run.font);
    const TTextMetric& tm = metrics->textMetric();

    // Done before the test for empty text, since a run without characters can still serve to fill
    // its rectangle.
    if ((run.options & ETO_OPAQUE) && run.rect)
        fillRectColor(run.rect->left(), run.rect->top(), run.rect->right(), run.rect->bottom(), run.bkColor);
    if (run.text.empty())
        return;

    painter_.save();
    if ((run.options & ETO_CLIPPED) && run.rect) {
        const QRect clip = axisAligned() ? deviceRect(run.rect->left(), run.rect->top(), run.rect->right(), run.rect->bottom())
                                         : device_.mapRect(*run.rect).toAlignedRect();
        // Must come before the world transform is changed below, because the rectangle is in
        // device pixels. An existing clip is narrowed, not replaced.
        painter_.setClipRect(clip, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }

    // Scales from logical units along and across the baseline.
    const double sx = std::hypot(device_.m11(), device_.m12());
    const double sy = std::hypot(device_.m21(), device_.m22());
    const double total = run.width();
    double startX = 0;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8),
    // so each group is masked and compared as a whole.
    switch (run.align & 6) {
    case TA_RIGHT: startX = -total; break;
    case TA_CENTER: startX = -total / 2; break;
    default: break;
    }
    double baseline = tm.Ascent;
    switch (run.align & 24) {
    case TA_BASELINE: baseline = 0; break;
    case TA_BOTTOM: baseline = -tm.Descent; break;
    default: break;
    }

    const QPointF ref = device_.map(QPointF(run.x, run.y));
    QTransform frame;
    frame.translate(ref.x(), ref.y());
    // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise for positive
    // angles with y downwards: 900 becomes -90, and the text runs upwards.
    frame.rotate(-static_cast<double>(run.font.Escapement) / 10.0);
    frame.scale(sx, sy);
    painter_.setWorldTransform(frame);

    if (run.opaqueBackground)
        painter_.fillRect(QRectF(startX, baseline - tm.Ascent, total, tm.Height), color(run.bkColor));

    std::string file = metrics->filePath();
    if (file.empty())
        file = FontMetricsRegistry::defaultFontFile();
    // The vertical scale sets the glyph size; the horizontal one affects only their spacing.
    // Outside the limits below the glyphs are left out, but underline and strikeout are still
    // drawn.
    const double pixelSize = metrics->ppem() * sy;
    // Glyphs larger than any page are not rasterised.
    if (!file.empty() && pixelSize >= 0.5 && pixelSize <= 20000) {
        // Glyphs are drawn at device size with the unscaled frame, so that
        // the rasteriser sees the real size.
        QTransform glyphFrame;
        glyphFrame.translate(ref.x(), ref.y());
        glyphFrame.rotate(-static_cast<double>(run.font.Escapement) / 10.0);
        painter_.setWorldTransform(glyphFrame);
        const QRawFont font = rawFont(file, pixelSize);
        if (font.isValid()) {
            QList<quint32> glyphs;
            if (run.glyphIndexes) {
                for (char32_t g : run.text)
                    glyphs.append(g);
            } else {
                glyphs = font.glyphIndexesForString(
                    QString::fromUcs4(run.text.data(), static_cast<qsizetype>(run.text.size())));
            }
            // Advances belong to characters, so there must be one glyph for each. If the whole
            // string gives another count, characters are looked up singly, with glyph 0, the
            // font's missing-glyph shape, where none is found.
            if (glyphs.size() != static_cast<qsizetype>(run.text.size())) {
                glyphs.clear();
                for (char32_t cp : run.text) {
                    const QList<quint32> one = font.glyphIndexesForString(QString::fromUcs4(&cp, 1));
                    glyphs.append(one.isEmpty() ? 0 : one.first());
                }
            }
            QList<QPointF> positions;
            positions.reserve(glyphs.size());
            double x = startX;
            for (size_t i = 0; i < run.text.size(); ++i) {
                // The glyph frame has no scale, so logical positions are scaled by hand. With
                // advances 5 and 7 and sx 2, the first two glyphs of a left-aligned run stand at 0
                // and 10.
                positions.append(QPointF(x * sx, baseline * sy));
                x += i < run.advances.size() ? run.advances[i] : 0;
            }
            QGlyphRun glyphRun;
            glyphRun.setRawFont(font);
            glyphRun.setGlyphIndexes(glyphs);
            glyphRun.setPositions(positions);
            painter_.setPen(color(run.textColor));
            painter_.drawGlyphRun(QPointF(0, 0), glyphRun);
        }
        // Underline and strikeout are in logical units and need the scaled frame again.
        painter_.setWorldTransform(frame);
    }
    if (run.font.Underline)
        painter_.fillRect(QRectF(startX, baseline + metrics->underlinePosition(), total, metrics->underlineThickness()),
                          color(run.textColor));
    if (run.font.StrikeOut)
        painter_.fillRect(QRectF(startX, baseline - metrics->strikeoutPosition(), total, metrics->strikeoutThickness()),
                          color(run.textColor));
    painter_.restore();
}

} // namespace zn
