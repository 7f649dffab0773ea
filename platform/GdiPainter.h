#pragma once
// Drawing with GDI's pixel rules on a QPainter: rectangles and lines cover
// the pixels GDI covers (right and bottom edges excluded, the end point of a
// line not drawn, pen widths centred on the outline) at any scale, and text
// is placed glyph by glyph at the advances it is given. Used by the
// metafile players and the painter canvas; for the preview and platform
// code only (includes Qt).
#include "platform/Font.h"
#include "platform/FontMetrics.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zn {

struct GdiPen {
    enum Style { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5, InsideFrame = 6 };
    int style = Solid;
    int32_t width = 0;  // logical units; 0 = one device pixel
    uint32_t rgb = 0;
    bool isNull() const { return style == Null; }
};

struct GdiBrush {
    enum Kind { Solid, Null, Hatched, Pattern };
    Kind kind = Solid;
    uint32_t rgb = 0xFFFFFF;
    int hatch = 0;
    QImage pattern;
    bool isNull() const { return kind == Null; }
};

struct GdiTextRun {
    double x = 0;  // reference point, logical units
    double y = 0;
    std::u32string text;
    std::vector<double> advances;  // logical units, one per character of text
    TLogFont font;
    uint32_t align = 0;
    uint32_t textColor = 0;
    bool opaqueBackground = false;
    uint32_t bkColor = 0xFFFFFF;
    uint32_t options = 0;          // ETO_OPAQUE, ETO_CLIPPED
    std::optional<QRectF> rect;    // left, top, right, bottom as a QRectF(l, t, r - l, b - t)
    bool glyphIndexes = false;     // text holds glyph numbers of the font (ETO_GLYPH_INDEX)

    // Appends the characters of UTF-16 units (a surrogate pair is one
    // character), each with the sum of its units' advances in dx, or, where
    // dx has none, its width in `widths` (0 without).
    void addUtf16(std::u16string_view units, std::span<const int32_t> dx, const FontMetrics* widths);
    // Appends Windows-1252 bytes, one character each, advances as above.
    void addCp1252(std::span<const uint8_t> bytes, std::span<const int32_t> dx, const FontMetrics* widths);
    // The sum of the advances.
    double width() const;
};

// A run at (x, y), or at the current position under TA_UPDATECP, in the
// font, alignment, colours and background mode of a device-context state
// (the metafile players' states share these field names).
template <typename State>
GdiTextRun TextRunIn(const State& s, double x, double y, uint32_t options, std::optional<QRectF> rect)
{
    GdiTextRun run;
    const bool atCurrentPosition = (s.textAlign & TA_UPDATECP) != 0;
    run.x = atCurrentPosition ? s.posX : x;
    run.y = atCurrentPosition ? s.posY : y;
    run.font = s.font;
    run.align = s.textAlign;
    run.textColor = s.textColor;
    run.opaqueBackground = s.bkMode == OPAQUE;
    run.bkColor = s.bkColor;
    run.options = options;
    run.rect = rect;
    return run;
}

class GdiPainter {
public:
    // Takes over the painter until destroyed: its own transform and clip are
    // kept as the base of everything drawn and given back at the end.
    explicit GdiPainter(QPainter& painter);
    ~GdiPainter();
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    QPainter& painter() { return painter_; }

    // Logical units to the painter's own coordinates.
    void setTransform(const QTransform& logicalToPainter);
    // Logical units to device pixels (the painter's transform included).
    const QTransform& deviceTransform() const { return device_; }
    // Clip in device pixels (intersected with the painter's own clip); none: only the painter's.
    void setClip(const std::optional<QRegion>& deviceClip);
    // The painter's own transform (painter coordinates to device pixels).
    const QTransform& baseTransform() const { return base_; }

    void fillRect(double left, double top, double right, double bottom, const GdiBrush& brush);
    void fillRectColor(double left, double top, double right, double bottom, uint32_t rgb);
    void rectangle(double left, double top, double right, double bottom, const GdiPen& pen, const GdiBrush& brush);
    void line(double x0, double y0, double x1, double y1, const GdiPen& pen);
    void polyline(const QPolygonF& points, const GdiPen& pen);
    void polygon(const QPolygonF& points, const GdiPen& pen, const GdiBrush& brush, bool winding);
    void drawPath(const QPainterPath& path, const GdiPen* pen, const GdiBrush* brush);
    void ellipse(double left, double top, double right, double bottom, const GdiPen& pen, const GdiBrush& brush);
    void roundRect(double left, double top, double right, double bottom, double cw, double ch, const GdiPen& pen,
                   const GdiBrush& brush);
    void setPixel(double x, double y, uint32_t rgb);
    // Image part source onto the logical rectangle (x, y, w, h); negative
    // sizes mirror. rop is the raster operation of the record (SRCCOPY etc.).
    void image(const QImage& image, const QRectF& source, double x, double y, double w, double h, bool smooth,
               uint32_t rop);
    // A fill of the logical rectangle by raster operation without source (PATCOPY, BLACKNESS ...).
    void patBlt(double x, double y, double w, double h, const GdiBrush& brush, uint32_t rop);
    void text(const GdiTextRun& run);

    // A logical rectangle in device pixels, rounded as every fill is.
    QRect deviceRect(double left, double top, double right, double bottom) const;

    static QColor color(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
    static QBrush qtBrush(const GdiBrush& brush);

private:
    bool axisAligned() const;
    int dx(double x) const;
    int dy(double y) const;

    void fillDevice(const QRect& r, const QBrush& brush);
    void band(double a0, double a1, double center, int32_t width, bool horizontal, const QBrush& brush);
    QPen qtPen(const GdiPen& pen) const;

    QPainter& painter_;
    QTransform base_;
    QTransform device_;
    std::optional<QRegion> baseClip_;
};

} // namespace zn
