/*
 * Reads an enhanced metafile record by record and draws it through a GdiPainter, fitted onto a
 * target rectangle. EmfPlayer::play wraps each sound record in an EmfPlayRecord and gives it to
 * the hook, or plays it at once when there is none; both ways lead to EmfPlayerEngine::play. There
 * the record is drawn, or added to the open path, with the state the records before it left, and
 * is then applied to that state. Since position, objects and clip build up this way, records must
 * be played in file order.
 */
#include "platform/EmfPlayer.h"

#include "platform/Exception.h"
#include "platform/FontMetrics.h"
#include "platform/GdiPainter.h"
#include "platform/Metafile.h"
#include "platform/PainterCanvas.h"
#include "platform/Wmf.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace zn {

using namespace emf;

namespace {

GdiPen toPen(const LogPen& p)
{
    GdiPen pen;
    pen.style = static_cast<int>(p.style & 0x0F);
    if (pen.style > GdiPen::InsideFrame)
        pen.style = GdiPen::Solid;
    pen.width = std::max(0, p.width);
    pen.rgb = p.color;
    return pen;
}

// Styles 0, 1 and 2 are solid, null and hatched. Any other style is a pattern brush if it has its
// bitmap; without one it falls back to a solid fill in the brush colour.
GdiBrush toBrush(const LogBrush& b)
{
    GdiBrush brush;
    brush.rgb = b.color;
    switch (b.style) {
    case 0: brush.kind = GdiBrush::Solid; break;
    case 1: brush.kind = GdiBrush::Null; break;
    case 2:
        brush.kind = GdiBrush::Hatched;
        brush.hatch = static_cast<int>(b.hatch);
        break;
    default:
        if (b.pattern) {
            brush.kind = GdiBrush::Pattern;
            brush.pattern = BitmapToImage(*b.pattern);
        } else {
            brush.kind = GdiBrush::Solid;
        }
        break;
    }
    return brush;
}

QTransform toQt(const XForm& x) { return QTransform(x.m11, x.m12, x.m21, x.m22, x.dx, x.dy); }

// Angle in degrees (counter-clockwise on the screen) of a point on an ellipse.
double angleOf(const QRectF& box, double x, double y)
{
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const QPointF c = box.center();
    // Dividing by the radii turns the ellipse into a circle, and y is negated because it grows
    // downwards. In a box of 200 by 100 centred on 0,0 the point (100, -50) gives atan2(1, 1), 45
    // degrees. A flat box divides by 1 instead of 0.
    return std::atan2(-(y - c.y()) / (ry != 0 ? ry : 1), (x - c.x()) / (rx != 0 ? rx : 1)) * 180 / std::numbers::pi;
}

// A clip edge in device pixels, rounded. A damaged metafile may put a clip
// anywhere: edges are kept within +-(2^30 - 1), so that the clip's width
// and height still fit an int, far beyond any device.
int clipEdge(double pixels)
{
    constexpr double limit = (1 << 30) - 1;
    return static_cast<int>(std::floor(std::clamp(pixels, -limit, limit) + 0.5));
}

} // namespace

// Draws single records and carries the state between them. Coordinates pass through three spaces:
// the records' logical units, the metafile's device units and the painter's coordinates.
// logicalToDevice links the first two, frame_ the last two.
class EmfPlayerEngine {
public:
    EmfPlayerEngine(QPainter& painter, const Header& header, const QRectF& target)
        : gdi_(painter), playback_(header)
    {
        // Pixels of the reference device per 0.01 mm, the unit of the header's frame. With 1920
        // pixels over 508 mm, a frame 25400 wide becomes 25400 * 1920 / 50800 = 960 pixels.
        const double dpmX = static_cast<double>(header.device.cx) / (header.millimeters.cx * 100.0);
        const double dpmY = static_cast<double>(header.device.cy) / (header.millimeters.cy * 100.0);
        double fx0 = header.frame.Left * dpmX;
        double fy0 = header.frame.Top * dpmY;
        double fw = std::round((static_cast<double>(header.frame.Right) - header.frame.Left) * dpmX);
        double fh = std::round((static_cast<double>(header.frame.Bottom) - header.frame.Top) * dpmY);
        if (fw <= 0 || fh <= 0) {
            // No usable frame: the bounds of the drawing stand in for it.
            fx0 = header.bounds.Left;
            fy0 = header.bounds.Top;
            fw = static_cast<double>(header.bounds.Right) - header.bounds.Left + 1;
            fh = static_cast<double>(header.bounds.Bottom) - header.bounds.Top + 1;
        }
        if (fw <= 0)
            fw = 1;
        if (fh <= 0)
            fh = 1;
        const double sx = target.width() / fw;
        const double sy = target.height() / fh;
        // Scales, then shifts the frame's corner onto the target's. With fx0 = 100, fw = 400 and a
        // target at 10, 800 wide: sx = 2 and the shift is 10 - 200 = -190, so 100 maps to 10 and
        // 500 to 810.
        frame_ = QTransform(sx, 0, 0, sy, target.left() - fx0 * sx, target.top() - fy0 * sy);
    }

    DcState& state() { return playback_.state(); }
    const Header& header() const { return playback_.header(); }
    QTransform logicalToPainter() const { return toQt(playback_.state().logicalToDevice(playback_.header())) * frame_; }

    // The order matters: a record is drawn with the position and objects set before it, since a
    // LINETO starts where the pen already stands, and applied afterwards. The clip comes last
    // because updateClip reads the state that apply has just changed.
    void play(const Record& r)
    {
        if (drawsOrPaths(r.type)) {
            gdi_.setTransform(logicalToPainter());
            if (playback_.inPath())
                addToPath(r);
            else
                draw(r);
        }
        if (r.type == EMR_BEGINPATH)
            path_ = QPainterPath();
        playback_.apply(r);
        if (affectsClip(r.type))
            updateClip();
    }

private:
    // RESTOREDC belongs here because it can bring back an earlier clip.
    static bool affectsClip(uint32_t t)
    {
        return t == EMR_INTERSECTCLIPRECT || t == EMR_EXCLUDECLIPRECT || t == EMR_EXTSELECTCLIPRGN ||
               t == EMR_OFFSETCLIPRGN || t == EMR_RESTOREDC;
    }

    static bool drawsOrPaths(uint32_t t)
    {
        switch (t) {
        case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
        case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_SETPIXELV: case EMR_ELLIPSE: case EMR_RECTANGLE:
        case EMR_ROUNDRECT: case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_LINETO: case EMR_ARCTO:
        case EMR_MOVETOEX: case EMR_CLOSEFIGURE: case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH:
        case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_MASKBLT: case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS:
        case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
            return true;
        default: return false;
        }
    }

    // Clip rectangles are kept in the metafile's device units, so frame_ and the painter's base
    // transform are enough to reach pixels; the logical mapping must not be added. No clip is
    // passed on as nullopt, unlike a list whose rectangles all vanish, which gives an empty
    // region.
    void updateClip()
    {
        const auto& clip = playback_.state().clip;
        if (!clip) {
            gdi_.setClip(std::nullopt);
            return;
        }
        const QTransform toDevice = frame_ * gdi_.baseTransform();
        QRegion region;
        for (const DRect& r : *clip) {
            const QRectF mapped = toDevice.mapRect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)));
            const double edges[] = {mapped.left(), mapped.top(), mapped.right(), mapped.bottom()};
            // std::clamp lets a NaN through and its conversion to int is undefined, so such a
            // rectangle is dropped before clipEdge sees it.
            if (std::any_of(std::begin(edges), std::end(edges), [](double e) { return std::isnan(e); }))
                continue;
            const int x0 = clipEdge(mapped.left());
            const int y0 = clipEdge(mapped.top());
            const int x1 = clipEdge(mapped.right());
            const int y1 = clipEdge(mapped.bottom());
            if (x1 > x0 && y1 > y0)
                region += QRect(x0, y0, x1 - x0, y1 - y0);
        }
        gdi_.setClip(region);
    }

    // Reads count points from a byte offset: 4 bytes each when small (two 16-bit values),
    // otherwise 8. The count is not checked here; EmfPlayer::play passes on only records that
    // RecordIsSound accepted.
    QPolygonF points(const Record& r, bool small, size_t offset, uint32_t count) const
    {
        QPolygonF poly;
        poly.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            if (small)
                poly.append(QPointF(r.i16(offset + i * 4), r.i16(offset + i * 4 + 2)));
            else
                poly.append(QPointF(r.i32(offset + i * 8), r.i32(offset + i * 8 + 4)));
        }
        return poly;
    }

    static bool small(uint32_t t) { return t >= EMR_POLYBEZIER16 && t <= EMR_POLYDRAW16; }

    QRectF box(const Record& r) const
    {
        const TRect b = r.rectAt(8);
        return QRectF(QPointF(std::min(b.Left, b.Right), std::min(b.Top, b.Bottom)),
                      QPointF(std::max(b.Left, b.Right), std::max(b.Top, b.Bottom)));
    }

    // Runs counter-clockwise from the first radial point to the second. A pie starts at the centre
    // and is closed back to it, a chord is closed by a straight line, and an arc stays open.
    QPainterPath arcPath(const Record& r, uint32_t type) const
    {
        QRectF b = box(r);
        // The record's right and bottom edges are exclusive; the outline runs through the last
        // pixel inside.
        b.setRight(b.right() - 1);
        b.setBottom(b.bottom() - 1);
        const double a0 = angleOf(b, r.i32(24), r.i32(28));
        const double a1 = angleOf(b, r.i32(32), r.i32(36));
        double sweep = a1 - a0;
        // From 90 to 0 degrees the difference is -90 and becomes a sweep of 270. Equal angles give
        // 0, which becomes 360, the whole ellipse.
        while (sweep <= 0)
            sweep += 360;
        QPainterPath path;
        if (type == EMR_PIE) {
            path.moveTo(b.center());
            path.arcTo(b, a0, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(b, a0);
            path.arcTo(b, a0, sweep);
            if (type == EMR_CHORD)
                path.closeSubpath();
        }
        return path;
    }

    void addToPath(const Record& r)
    {
        const DcState& s = playback_.state();
        const bool sm = small(r.type);
        switch (r.type) {
        case EMR_MOVETOEX: path_.moveTo(r.i32(8), r.i32(12)); break;
        case EMR_LINETO:
            // A path that begins with a line starts at the current position; after that
            // QPainterPath continues from its own last point.
            if (path_.elementCount() == 0)
                path_.moveTo(s.posX, s.posY);
            path_.lineTo(r.i32(8), r.i32(12));
            break;
        case EMR_CLOSEFIGURE: path_.closeSubpath(); break;
        case EMR_POLYLINE: case EMR_POLYLINE16: case EMR_POLYGON: case EMR_POLYGON16: {
            const QPolygonF poly = points(r, sm, 28, r.u32(24));
            if (!poly.isEmpty()) {
                path_.moveTo(poly.first());
                for (qsizetype i = 1; i < poly.size(); ++i)
                    path_.lineTo(poly[i]);
                if (r.type == EMR_POLYGON || r.type == EMR_POLYGON16)
                    path_.closeSubpath();
            }
            break;
        }
        case EMR_POLYLINETO: case EMR_POLYLINETO16: {
            if (path_.elementCount() == 0)
                path_.moveTo(s.posX, s.posY);
            for (const QPointF& p : points(r, sm, 28, r.u32(24)))
                path_.lineTo(p);
            break;
        }
        case EMR_POLYBEZIER: case EMR_POLYBEZIER16: case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: {
            const QPolygonF poly = points(r, sm, 28, r.u32(24));
            qsizetype i = 0;
            if (r.type == EMR_POLYBEZIER || r.type == EMR_POLYBEZIER16) {
                if (poly.isEmpty())
                    break;
                path_.moveTo(poly[0]);
                i = 1;
            } else if (path_.elementCount() == 0) {
                path_.moveTo(s.posX, s.posY);
            }
            // Three points make one curve. Seven points in a POLYBEZIER give a start and two
            // curves, at i = 1 and 4; with six, the last two do not complete a curve and are
            // ignored.
            for (; i + 2 < poly.size(); i += 3)
                path_.cubicTo(poly[i], poly[i + 1], poly[i + 2]);
            break;
        }
        case EMR_RECTANGLE: path_.addRect(box(r)); break;
        case EMR_ELLIPSE: path_.addEllipse(box(r)); break;
        default: break;
        }
    }

    // Polygons are collected in one path so that the fill mode decides what happens where they
    // overlap, such as a hole in a shape. Polylines are drawn one by one and stay unconnected.
    void drawPolyPoly(const Record& r, bool polygon)
    {
        const DcState& s = playback_.state();
        const bool sm = r.type == EMR_POLYPOLYLINE16 || r.type == EMR_POLYPOLYGON16;
        const uint32_t polys = r.u32(24);
        // The point counts start at 32 and the points follow them. Two figures put the points at
        // 32 + 8 = 40; if the first has 3 small points, the second starts at 40 + 12 = 52.
        size_t offset = 32 + size_t{polys} * 4;
        const GdiPen pen = toPen(s.pen);
        const GdiBrush brush = toBrush(s.brush);
        QPainterPath path;
        path.setFillRule(s.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
        for (uint32_t k = 0; k < polys; ++k) {
            const uint32_t n = r.u32(32 + k * 4);
            const QPolygonF poly = points(r, sm, offset, n);
            offset += size_t{n} * (sm ? 4 : 8);
            if (polygon) {
                path.addPolygon(poly);
                // addPolygon leaves the outline open, so the closing edge is added here.
                path.closeSubpath();
            } else
                gdi_.polyline(poly, pen);
        }
        if (polygon)
            gdi_.drawPath(path, &pen, &brush);
    }

    // Turns a text record into a run with its advances. There are three cases: bytes read as code
    // page 1252, UTF-16 text, and glyph numbers, which skip the character conversion.
    void drawText(const Record& r)
    {
        const auto t = ReadTextRecord(r);
        if (!t)
            return;
        DcState& s = playback_.state();
        std::optional<QRectF> rect;
        if (!(t->options & 0x100))  // ETO_NO_RECT
            rect = QRectF(QPointF(t->rect.Left, t->rect.Top), QPointF(t->rect.Right, t->rect.Bottom));
        GdiTextRun run = TextRunIn(s, t->reference.X, t->reference.Y, t->options, rect);
        // Glyph numbers are drawn as they are, one advance each.
        run.glyphIndexes = (t->options & 0x10) != 0;
        const auto metrics = FontMetricsRegistry::get(s.font);
        if (!t->wide) {
            run.addCp1252(std::span(reinterpret_cast<const uint8_t*>(t->bytes.data()), t->bytes.size()), t->dx,
                          metrics.get());
        } else if (!run.glyphIndexes) {
            run.addUtf16(t->units, t->dx, metrics.get());
        } else {
            for (size_t i = 0; i < t->units.size(); ++i) {
                run.text.push_back(t->units[i]);
                run.advances.push_back(i < t->dx.size() ? t->dx[i] : metrics->textMetric().AveCharWidth);
            }
        }
        gdi_.text(run);
        // With TA_UPDATECP the next text starts where this one ends, so the width goes into the
        // shared state.
        if (s.textAlign & TA_UPDATECP)
            s.posX += run.width();
    }

    // A record without source bits (the size at 96 is 0) paints the current brush through the
    // raster operation; the fills written by TMetafileCanvas::deviceFillRect come back this way.
    void drawBlt(const Record& r, bool stretch)
    {
        const DcState& s = playback_.state();
        const double x = r.i32(24), y = r.i32(28), w = r.i32(32), h = r.i32(36);
        const uint32_t rop = r.u32(40);
        if (r.u32(96) == 0) {
            gdi_.patBlt(x, y, w, h, toBrush(s.brush), rop);
            return;
        }
        const auto bitmap = RecordBitmap(r, 84, 88, 92, 96);
        if (!bitmap)
            return;
        const double sw = stretch ? r.i32(100) : w;
        const double sh = stretch ? r.i32(104) : h;
        gdi_.image(BitmapToImage(*bitmap), QRectF(r.i32(44), r.i32(48), sw, sh), x, y, w, h,
                   s.stretchMode == HALFTONE, rop);
    }

    // STRETCHDIBITS has its raster operation at 68 and its target size at 72 and 76.
    // SETDIBITSTODEVICE has other fields there, so it copies at the source size.
    void drawDib(const Record& r, bool stretch)
    {
        const DcState& s = playback_.state();
        const auto bitmap = RecordBitmap(r, 48, 52, 56, 60);
        if (!bitmap)
            return;
        const double xs = r.i32(32), ys = r.i32(36), cxs = r.i32(40), cys = r.i32(44);
        const double x = r.i32(24), y = r.i32(28);
        const double w = stretch ? r.i32(72) : cxs;
        const double h = stretch ? r.i32(76) : cys;
        // A bottom-up DIB counts the source's y from its last row.
        const bool bottomUp = r.fits(r.u32(48) + 8, 4) && r.i32(r.u32(48) + 8) > 0;
        // With a height of 100, ys = 60 and cys = 30 the wanted rows begin 100 - 60 - 30 = 10 from
        // the top.
        const double top = bottomUp ? bitmap->Height() - ys - cys : ys;
        const uint32_t rop = stretch ? r.u32(68) : 0x00CC0020;
        gdi_.image(BitmapToImage(*bitmap), QRectF(xs, top, cxs, cys), x, y, w, h, s.stretchMode == HALFTONE, rop);
    }

    void draw(const Record& r)
    {
        DcState& s = playback_.state();
        const GdiPen pen = toPen(s.pen);
        const GdiBrush brush = toBrush(s.brush);
        const bool sm = small(r.type);
        switch (r.type) {
        case EMR_RECTANGLE: {
            const TRect b = r.rectAt(8);
            gdi_.rectangle(b.Left, b.Top, b.Right, b.Bottom, pen, brush);
            break;
        }
        case EMR_ELLIPSE: {
            const TRect b = r.rectAt(8);
            gdi_.ellipse(b.Left, b.Top, b.Right, b.Bottom, pen, brush);
            break;
        }
        case EMR_ROUNDRECT: {
            const TRect b = r.rectAt(8);
            gdi_.roundRect(b.Left, b.Top, b.Right, b.Bottom, r.i32(24), r.i32(28), pen, brush);
            break;
        }
        case EMR_ARC: case EMR_ARCTO: gdi_.drawPath(arcPath(r, r.type), &pen, nullptr); break;
        case EMR_CHORD: case EMR_PIE: gdi_.drawPath(arcPath(r, r.type), &pen, &brush); break;
        case EMR_LINETO: gdi_.line(s.posX, s.posY, r.i32(8), r.i32(12), pen); break;
        case EMR_SETPIXELV: gdi_.setPixel(r.i32(8), r.i32(12), r.u32(16) & 0xFFFFFF); break;
        case EMR_POLYLINE: case EMR_POLYLINE16: gdi_.polyline(points(r, sm, 28, r.u32(24)), pen); break;
        case EMR_POLYLINETO: case EMR_POLYLINETO16: {
            QPolygonF poly = points(r, sm, 28, r.u32(24));
            poly.prepend(QPointF(s.posX, s.posY));
            gdi_.polyline(poly, pen);
            break;
        }
        case EMR_POLYGON: case EMR_POLYGON16:
            gdi_.polygon(points(r, sm, 28, r.u32(24)), pen, brush, s.polyFillMode == 2);
            break;
        case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: drawPolyPoly(r, false); break;
        case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: drawPolyPoly(r, true); break;
        case EMR_POLYBEZIER: case EMR_POLYBEZIER16: case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: {
            // addToPath does the work, with path_ as scratch space that starts and ends empty. The
            // TO forms then begin at the current position, because the path has no elements yet.
            path_ = QPainterPath();
            addToPath(r);
            gdi_.drawPath(path_, &pen, nullptr);
            path_ = QPainterPath();
            break;
        }
        case EMR_FILLPATH: gdi_.drawPath(path_, nullptr, &brush); break;
        case EMR_STROKEPATH: gdi_.drawPath(path_, &pen, nullptr); break;
        case EMR_STROKEANDFILLPATH: gdi_.drawPath(path_, &pen, &brush); break;
        case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: drawText(r); break;
        case EMR_BITBLT: case EMR_MASKBLT: drawBlt(r, false); break;
        case EMR_STRETCHBLT: drawBlt(r, true); break;
        case EMR_STRETCHDIBITS: drawDib(r, true); break;
        case EMR_SETDIBITSTODEVICE: drawDib(r, false); break;
        default: break;
        }
    }

    GdiPainter gdi_;
    Playback playback_;
    QTransform frame_;
    QPainterPath path_;
};

emf::DcState& EmfPlayRecord::state() { return engine_->state(); }
const emf::Header& EmfPlayRecord::header() const { return engine_->header(); }
QTransform EmfPlayRecord::logicalToPainter() const { return engine_->logicalToPainter(); }

void EmfPlayRecord::play()
{
    if (played_)
        return;
    // Marked before playing, so a second call does nothing, even after an exception. Playing twice
    // would repeat changes that add up, such as posX moving on by a text's width.
    played_ = true;
    engine_->play(*record_);
}

bool EmfPlayer::play(QPainter& painter, std::span<const uint8_t> emfBytes, const QRectF& target, const Hook& hook)
{
    RecordReader reader(emfBytes);
    EmfPlayerEngine engine(painter, reader.header(), target);
    Record record;
    while (reader.next(record)) {
        if (!RecordIsSound(record))
            continue;  // a record whose fields do not fit is left out
        // The item points at the loop's own record and engine, so a hook must not keep it after
        // returning.
        EmfPlayRecord item(engine, record);
        if (hook) {
            // A record the hook does not play is not applied either: an object selection in it
            // never reaches the later records. A stop by the hook counts as success.
            if (!hook(item))
                return true;
        } else {
            item.play();
        }
    }
    return !reader.damaged();
}

bool EmfPlayer::play(QPainter& painter, const TMetafile& metafile, const QRectF& target, const Hook& hook)
{
    if (metafile.Empty())
        return true;
    if (!metafile.Enhanced())
        return wmf::Play(painter, metafile.Bytes(), target);
    return play(painter, std::span<const uint8_t>(metafile.Bytes()), target, hook);
}

} // namespace zn
