/*
 * Draws each glyph with plain painter shapes on a 16 x 16 image filled with one background colour,
 * and turns such a pixmap into an icon with that colour cut out. The two steps share no constant:
 * masking takes the colour from the left edge of the pixmap it is given. A drawing must therefore
 * leave pixel (0, 15) untouched.
 */
#include "preview/PreviewGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace zn {

namespace {

// No shape is painted in exactly this colour; its pixels would become transparent too.
const QColor Background(128, 128, 0); // olive: the transparent colour
const QColor Ink(0, 0, 0);
const QColor Paper(255, 255, 255);
const QColor Dark(128, 128, 128);
const QColor Accent(0, 0, 128);
const QColor Yellow(255, 255, 0);

void Sheet(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(Ink);
    p.setBrush(Paper);
    // A one-pixel outline makes drawRect cover one more pixel each way than its size, hence the -
    // 1: a sheet 8 wide at x 4 fills columns 4 to 11.
    p.drawRect(x, y, w - 1, h - 1);
}

void Triangle(QPainter& p, int tipX, int y, int dir)
{
    // A solid triangle 7 high pointing left (dir -1) or right (+1).
    QPolygon t;
    // The base lies 3 columns behind the tip: tip 9 with dir 1 puts it at column 6, tip 6 with dir
    // -1 at column 9.
    t << QPoint(tipX, y + 3) << QPoint(tipX - 3 * dir, y) << QPoint(tipX - 3 * dir, y + 6);
    p.setPen(Ink);
    p.setBrush(Ink);
    p.drawPolygon(t);
}

void Draw(QPainter& p, TPreviewGlyph glyph)
{
    switch (glyph) {
    case TPreviewGlyph::Open: {
        p.setPen(Ink);
        p.setBrush(Yellow);
        p.drawRect(1, 4, 11, 9);
        p.drawRect(1, 3, 4, 1);
        p.setBrush(QColor(192, 192, 0));
        QPolygon flap;
        flap << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13);
        p.drawPolygon(flap);
        break;
    }
    case TPreviewGlyph::Save:
        p.setPen(Ink);
        p.setBrush(Accent);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Paper);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(Dark);
        p.drawRect(4, 9, 7, 5);
        break;
    case TPreviewGlyph::Print:
        Sheet(p, 4, 1, 8, 6);
        p.setPen(Ink);
        p.setBrush(Dark);
        p.drawRect(1, 6, 13, 6);
        Sheet(p, 4, 10, 8, 5);
        p.fillRect(12, 8, 1, 1, Yellow);
        break;
    case TPreviewGlyph::Find:
        p.setPen(QPen(Ink, 2));
        p.setBrush(Paper);
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(10, 10, 14, 14);
        break;
    case TPreviewGlyph::Screen:
    case TPreviewGlyph::FullScreen:
        p.setPen(Ink);
        p.setBrush(Dark);
        p.drawRect(1, 2, 13, 9);
        // fillRect covers exactly the given size: columns 3 to 12 inside a box of 1 to 14, which
        // leaves a border of 2.
        p.fillRect(3, 4, 10, 6, Paper);
        p.fillRect(6, 12, 4, 1, Ink);
        p.fillRect(4, 13, 8, 1, Ink);
        break;
    case TPreviewGlyph::Close:
        p.setPen(QPen(QColor(128, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case TPreviewGlyph::OnePage:
        Sheet(p, 4, 1, 9, 14);
        for (int y = 4; y <= 11; y += 2)
            p.fillRect(6, y, 5, 1, Dark);
        break;
    case TPreviewGlyph::TwoPages:
        Sheet(p, 1, 2, 7, 12);
        Sheet(p, 8, 2, 7, 12);
        for (int y = 4; y <= 11; y += 2) {
            p.fillRect(3, y, 3, 1, Dark);
            p.fillRect(10, y, 3, 1, Dark);
        }
        break;
    case TPreviewGlyph::PageWidth:
        Sheet(p, 3, 1, 10, 14);
        p.setPen(Accent);
        p.drawLine(4, 7, 11, 7);
        p.drawLine(4, 7, 6, 5);
        p.drawLine(4, 7, 6, 9);
        p.drawLine(11, 7, 9, 5);
        p.drawLine(11, 7, 9, 9);
        break;
    case TPreviewGlyph::First:
        // The bar fills rows 4 to 10, the same as the triangle beside it; Last is the mirror
        // image.
        p.fillRect(4, 4, 2, 7, Ink);
        Triangle(p, 7, 4, -1);
        break;
    case TPreviewGlyph::Prev: Triangle(p, 6, 4, -1); break;
    case TPreviewGlyph::Next: Triangle(p, 9, 4, 1); break;
    case TPreviewGlyph::Last:
        Triangle(p, 8, 4, 1);
        p.fillRect(10, 4, 2, 7, Ink);
        break;
    }
}

} // namespace

QPixmap PreviewGlyph(TPreviewGlyph glyph)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Background);
    {
        QPainter p(&image);
        // Smoothed edges would blend with the background into colours that masking does not match,
        // leaving a fringe.
        p.setRenderHint(QPainter::Antialiasing, false);
        Draw(p, glyph);
    }
    return QPixmap::fromImage(image);
}

QIcon MaskedGlyph(const QPixmap& glyph)
{
    // A null pixmap has no pixel to take the colour from, so it gives an empty icon.
    if (glyph.isNull())
        return {};
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // A glyph lower than 16 rows uses its bottom row instead. The colour is read before the loop,
    // which clears this very pixel, and alpha is left out of the comparison.
    const QRgb transparent = image.pixel(0, std::min(15, image.height() - 1)) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == transparent)
                image.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace zn
