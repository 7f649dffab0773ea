/*
 * Checks the headers of a placeable metafile and draws its records onto a QPainter. ReadPlaceable
 * validates the placeable header and the metafile header after it; Play then builds a Player from
 * them and hands it the records. Player::run cuts the data into records and passes them to play(),
 * which either changes state_ or draws with it through gdi_. Created pens, brushes and fonts go
 * into numbered slots of objects_ and are copied into state_ when a record selects them. A bad
 * record length ends the playback, while a record with too few parameters is normally just
 * skipped.
 */
#include "platform/Wmf.h"

#include "platform/Bitmap.h"
#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/FontMetrics.h"
#include "platform/GdiPainter.h"
#include "platform/LittleEndian.h"
#include "platform/PainterCanvas.h"
#include "platform/Rounding.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

namespace zn::wmf {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableSize = 22;
// Each save copies a whole State, so the cap bounds the memory that a long run of save records can
// take.
constexpr size_t MaxSavedStates = 1024;

using le::U16;
using le::U32;

// One record seen as 16-bit parameters: bytes 0 to 3 hold its size, bytes 4 and 5 the function,
// and parameter i starts at byte 6 + 2 * i. The span points into the caller's data and must not
// outlive it.
struct Rec {
    uint16_t function = 0;
    std::span<const uint8_t> data;  // the whole record
    // Needs at least 6 bytes, or the unsigned subtraction would wrap; run() refuses shorter
    // records. A 14-byte record has (14 - 6) / 2 = 4 parameters.
    size_t params() const { return (data.size() - 6) / 2; }
    bool has(size_t count) const { return params() >= count; }
    // Call has() with the highest index plus one before reading: p(3) needs has(4).
    int16_t p(size_t i) const { return static_cast<int16_t>(U16(data, 6 + i * 2)); }
    uint16_t up(size_t i) const { return U16(data, 6 + i * 2); }
    // Low word first: the parameters 0x3344 and 0x0011 give 0x00113344.
    uint32_t u32(size_t i) const { return up(i) | (static_cast<uint32_t>(up(i + 1)) << 16); }
    // The start is clamped to the record's end, so a record that is too short gives an empty span
    // rather than an invalid one.
    std::span<const uint8_t> from(size_t i) const { return data.subspan(std::min(data.size(), 6 + i * 2)); }
};

using Object = std::variant<std::monostate, GdiPen, GdiBrush, TLogFont>;

// The drawing state that a save record copies whole and a restore record brings back. Pen, brush
// and font are copies, so deleting their slot in objects_ does not disturb the current selection.
struct State {
    GdiPen pen;
    GdiBrush brush;
    TLogFont font;
    uint32_t textColor = 0;
    uint32_t bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    uint32_t textAlign = 0;
    int polyFill = 1;
    int stretchMode = BLACKONWHITE;
    // An extent of 0 means that no usable window is set; updateTransform() then falls back on the
    // header's bounds.
    double winOrgX = 0, winOrgY = 0, winExtX = 0, winExtY = 0;
    double posX = 0, posY = 0;
    // Held in device coordinates, so a later change of the window does not move it. No value means
    // no clipping.
    std::optional<QRegion> clip;
};

// The hatch counts for style 2 alone, and an unknown style falls back to a solid brush in the same
// colour.
GdiBrush brushFrom(uint16_t style, uint32_t color, uint16_t hatch)
{
    GdiBrush b;
    b.rgb = color & 0xFFFFFF;
    switch (style) {
    case 0: b.kind = GdiBrush::Solid; break;
    case 1: b.kind = GdiBrush::Null; break;
    case 2:
        b.kind = GdiBrush::Hatched;
        b.hatch = hatch;
        break;
    default: b.kind = GdiBrush::Solid; break;
    }
    return b;
}

class Player {
public:
    Player(QPainter& painter, const Placeable& header, const QRectF& target, size_t objectCount)
        : gdi_(painter), header_(header), target_(target), objects_(std::min<size_t>(objectCount, 65535))
    {
        // Drawing records may come before any pen or font is selected, so usable defaults are set
        // here. The transform must be set as well, since a metafile need not contain a window
        // record.
        state_.pen.width = 0;
        state_.font.FaceName = "System";
        updateTransform();
    }

    // Sizes are counted in 16-bit words and include the record's own 6 bytes: 5 words are 10
    // bytes, thus 2 parameters. Returns true only on reaching the end record (function 0); what
    // was drawn before a false return stays on the painter.
    bool run(std::span<const uint8_t> records)
    {
        size_t pos = 0;
        while (pos + 6 <= records.size()) {
            const uint64_t words = U32(records, pos);
            const uint64_t bytes = words * 2;
            // Fewer than 3 words would not cover the size and function fields, and a size of 0
            // would never advance pos. The 64-bit product cannot overflow.
            if (words < 3 || bytes > records.size() - pos)
                return false;
            Rec r{U16(records, pos + 4), records.subspan(pos, static_cast<size_t>(bytes))};
            pos += static_cast<size_t>(bytes);
            if (r.function == 0)
                return true;
            play(r);
        }
        return false;
    }

private:
    // Maps the window, or the header's bounds while either extent is 0, onto the target rectangle.
    // Must run after each change to the window fields of state_, since gdi_ keeps its own
    // transform. A window origin has no effect until both extents are set.
    void updateTransform()
    {
        double ox, oy, ew, eh;
        if (state_.winExtX != 0 && state_.winExtY != 0) {
            ox = state_.winOrgX;
            oy = state_.winOrgY;
            ew = state_.winExtX;
            eh = state_.winExtY;
        } else {
            ox = header_.bbox.Left;
            oy = header_.bbox.Top;
            ew = header_.bbox.Right - header_.bbox.Left;
            eh = header_.bbox.Bottom - header_.bbox.Top;
        }
        // A degenerate window must not lead to a division by zero.
        if (ew == 0)
            ew = 1;
        if (eh == 0)
            eh = 1;
        // Example for x: origin 100, extent 1000, target from 50 and 500 wide give sx = 0.5 and an
        // offset of 50 - 100 * 0.5 = 0, so 100 lands on 50 and 1100 on 550. A negative extent
        // mirrors the picture.
        const double sx = target_.width() / ew;
        const double sy = target_.height() / eh;
        gdi_.setTransform(QTransform(sx, 0, 0, sy, target_.left() - ox * sx, target_.top() - oy * sy));
    }

    // The first free slot is taken because later records name objects by that number: with slots 0
    // to 2 filled and 1 deleted, the next object becomes 1. When the table is full the object is
    // dropped.
    void store(Object object)
    {
        for (auto& slot : objects_) {
            if (std::holds_alternative<std::monostate>(slot)) {
                slot = std::move(object);
                return;
            }
        }
    }

    // Objects the player does not use still take their slot.
    void storePlaceholder() { store(GdiBrush{GdiBrush::Null, 0, 0, {}}); }

    // Reads x, y pairs. The caller must have checked has(first + 2 * count).
    QPolygonF points(const Rec& r, size_t first, size_t count) const
    {
        QPolygonF poly;
        for (size_t i = 0; i < count; ++i)
            poly.append(QPointF(r.p(first + 2 * i), r.p(first + 2 * i + 1)));
        return poly;
    }

    // Common end of both text records. A dxParam of 0 means that the record carries no character
    // advances.
    void text(double x, double y, std::span<const uint8_t> chars, const Rec& r, size_t dxParam, uint16_t options,
              std::optional<QRectF> rect)
    {
        GdiTextRun run = TextRunIn(state_, x, y, options & (ETO_OPAQUE | ETO_CLIPPED), rect);
        std::vector<int32_t> dx;
        // The advances, one per byte of text, are used only when the record holds all of them;
        // otherwise dx stays empty.
        if (dxParam > 0 && r.has(dxParam + chars.size()))
            for (size_t i = 0; i < chars.size(); ++i)
                dx.push_back(r.p(dxParam + i));
        run.addCp1252(chars, dx, FontMetricsRegistry::get(state_.font).get());
        gdi_.text(run);
        // With TA_UPDATECP the current position moves past the text, so that what follows can
        // start there. Only x advances.
        if (state_.textAlign & TA_UPDATECP)
            state_.posX += run.width();
    }

    // Draws the bitmap that starts at parameter dibParam, taking the source rectangle sx, sy, sw,
    // sh to x, y, w, h. FromDib wants header and colour table apart from the bits, so their
    // combined size is worked out first.
    void dib(const Rec& r, size_t dibParam, double sx, double sy, double sw, double sh, double x, double y, double w,
             double h, uint32_t rop)
    {
        const std::span<const uint8_t> data = r.from(dibParam);
        if (data.size() < 40)
            return;
        const uint32_t headerSize = U32(data, 0);
        if (headerSize < 12 || headerSize > data.size())
            return;
        // Bits follow the header and its colour table.
        size_t colors = 0;
        uint32_t bpp = 0;
        if (headerSize >= 40) {
            bpp = U16(data, 14);
            const uint32_t used = U32(data, 32);
            const uint32_t compression = U32(data, 16);
            // Up to 8 bits per pixel there is a colour table, full size when the header states 0
            // entries: 8 bits give 256 entries of 4 bytes, so the bits start at 40 + 1024 = 1064.
            colors = bpp <= 8 ? (used ? std::min<uint32_t>(used, 1u << bpp) : (1u << bpp)) : 0;
            // Here three 4-byte colour masks follow the 40-byte header; longer headers hold the
            // masks themselves.
            if (compression == 3 && headerSize == 40)
                colors = 3;
            colors *= 4;
        } else {
            // The short header has its bit depth at byte 10 and uses 3-byte colour entries.
            bpp = U16(data, 10);
            colors = bpp <= 8 ? (size_t{1} << bpp) * 3 : 0;
        }
        const size_t infoSize = headerSize + colors;
        if (infoSize > data.size())
            return;
        try {
            const TBitmap bitmap = TBitmap::FromDib(data.first(infoSize), data.subspan(infoSize));
            const int32_t height = static_cast<int32_t>(U32(data, 8));
            // A positive height means rows stored bottom-up, with the source y counted from the
            // bottom: for height 100, sy 0 and sh 30 the part starts at row 70 from the top.
            const double top = height > 0 ? bitmap.Height() - sy - sh : sy;
            gdi_.image(BitmapToImage(bitmap), QRectF(sx, top, sw, sh), x, y, w, h, state_.stretchMode == HALFTONE, rop);
        } catch (const Exception&) {
            // A picture that does not decode is left out.
        }
    }

    // Carries out one record. Parameters come in the reverse order of the drawing call's
    // arguments, so y precedes x and a box reads bottom, right, top, left. Unknown functions are
    // ignored.
    void play(const Rec& r)
    {
        switch (r.function) {
        case 0x0102: if (r.has(1)) state_.bkMode = r.p(0) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
        case 0x0106: if (r.has(1)) state_.polyFill = r.p(0); break;
        case 0x0107: if (r.has(1)) state_.stretchMode = r.p(0); break;
        case 0x0201: if (r.has(2)) state_.bkColor = r.u32(0) & 0xFFFFFF; break;
        case 0x0209: if (r.has(2)) state_.textColor = r.u32(0) & 0xFFFFFF; break;
        case 0x012E: if (r.has(1)) state_.textAlign = r.up(0); break;
        case 0x020B:
            if (r.has(2)) {
                state_.winOrgY = r.p(0);
                state_.winOrgX = r.p(1);
                updateTransform();
            }
            break;
        case 0x020C:
            if (r.has(2)) {
                state_.winExtY = r.p(0);
                state_.winExtX = r.p(1);
                updateTransform();
            }
            break;
        case 0x0214: if (r.has(2)) { state_.posY = r.p(0); state_.posX = r.p(1); } break;
        case 0x0213:
            if (r.has(2)) {
                // The line starts at the current position and leaves it at its end point, so
                // consecutive records form a connected line.
                gdi_.line(state_.posX, state_.posY, r.p(1), r.p(0), state_.pen);
                state_.posY = r.p(0);
                state_.posX = r.p(1);
            }
            break;
        case 0x041B: if (r.has(4)) gdi_.rectangle(r.p(3), r.p(2), r.p(1), r.p(0), state_.pen, state_.brush); break;
        case 0x0418: if (r.has(4)) gdi_.ellipse(r.p(3), r.p(2), r.p(1), r.p(0), state_.pen, state_.brush); break;
        case 0x061C:
            if (r.has(6))
                gdi_.roundRect(r.p(5), r.p(4), r.p(3), r.p(2), r.p(1), r.p(0), state_.pen, state_.brush);
            break;
        case 0x041F: if (r.has(4)) gdi_.setPixel(r.p(3), r.p(2), r.u32(0) & 0xFFFFFF); break;
        case 0x0324:
        case 0x0325: {
            if (!r.has(1))
                break;
            // The cast undoes the sign of p(): a count of 40000 would otherwise read as -25536 and
            // turn into a huge size_t.
            const size_t n = static_cast<uint16_t>(r.p(0));
            if (!r.has(1 + 2 * n))
                break;
            if (r.function == 0x0324)
                gdi_.polygon(points(r, 1, n), state_.pen, state_.brush, state_.polyFill == 2);
            else
                gdi_.polyline(points(r, 1, n), state_.pen);
            break;
        }
        case 0x0538: {
            if (!r.has(1))
                break;
            const size_t polys = r.up(0);
            if (!r.has(1 + polys))
                break;
            // The point counts of the polygons come first, then their points in one run. With
            // polygons of 3 and 4 points the counts are parameters 1 and 2, and the points start
            // at 3 and 9 and end before 17.
            size_t at = 1 + polys;
            QPainterPath path;
            path.setFillRule(state_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
            for (size_t k = 0; k < polys; ++k) {
                const size_t n = r.up(1 + k);
                // Drawing waits until the whole path is built, so leaving here draws none of the
                // record.
                if (!r.has(at + 2 * n))
                    return;
                path.addPolygon(points(r, at, n));
                path.closeSubpath();
                at += 2 * n;
            }
            // One path for the whole set lets the fill rule work across the polygons, for example
            // to leave holes.
            gdi_.drawPath(path, &state_.pen, &state_.brush);
            break;
        }
        case 0x0521: {  // TEXTOUT: count, string, y, x
            if (!r.has(1))
                break;
            const size_t n = r.up(0);
            // The string is padded to whole words: 5 characters take 3 words, which puts y at
            // parameter 4 and x at 5.
            const size_t words = (n + 1) / 2;
            if (!r.has(1 + words + 2))
                break;
            text(r.p(1 + words + 1), r.p(1 + words), r.data.subspan(8, n), r, 0, 0, std::nullopt);
            break;
        }
        case 0x0A32: {  // EXTTEXTOUT: y, x, count, options, [rect], string, [dx]
            if (!r.has(4))
                break;
            const double y = r.p(0), x = r.p(1);
            const size_t n = r.up(2);
            const uint16_t options = r.up(3);
            size_t at = 4;
            std::optional<QRectF> rect;
            // The rectangle is present only with one of these options, and it moves the string
            // from parameter 4 to 8.
            if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
                if (!r.has(8))
                    break;
                rect = QRectF(QPointF(r.p(4), r.p(5)), QPointF(r.p(6), r.p(7)));
                at = 8;
            }
            const size_t words = (n + 1) / 2;
            if (!r.has(at + words))
                break;
            text(x, y, r.data.subspan(6 + at * 2, n), r, at + words, options, rect);
            break;
        }
        case 0x001E:
            // Saves beyond the limit are ignored.
            if (saved_.size() < MaxSavedStates)
                saved_.push_back(state_);
            break;
        case 0x0127: {
            if (!r.has(1))
                break;
            // A negative index means that there is nothing to restore.
            const int64_t target = SavedStateIndex(r.p(0), static_cast<int64_t>(saved_.size()));
            if (target >= 0) {
                state_ = saved_[static_cast<size_t>(target)];
                // The restored state and those saved after it leave the stack: restoring index 1
                // of 3 keeps index 0 alone.
                saved_.resize(static_cast<size_t>(target));
                // gdi_ holds its own transform and clip, so both must be set again from the
                // restored state.
                updateTransform();
                gdi_.setClip(state_.clip);
            }
            break;
        }
        case 0x0416:
        case 0x0415: {
            if (!r.has(4))
                break;
            const QRegion box(gdi_.deviceRect(r.p(3), r.p(2), r.p(1), r.p(0)));
            // Stands for "no clip yet", since a box can be taken away only from a finite region.
            const QRegion all(QRect(-100000, -100000, 200000, 200000));
            const QRegion current = state_.clip ? *state_.clip : all;
            state_.clip = r.function == 0x0416 ? (current & box) : (current - box);
            gdi_.setClip(state_.clip);
            break;
        }
        case 0x02FA: {
            if (!r.has(5))
                break;
            GdiPen pen;
            // The low four bits hold the line style; a value past InsideFrame is drawn as solid.
            pen.style = r.up(0) & 0x0F;
            if (pen.style > GdiPen::InsideFrame)
                pen.style = GdiPen::Solid;
            // Parameter 2 is passed over, as one width is enough; the colour follows in 3 and 4.
            pen.width = r.p(1);
            pen.rgb = r.u32(3) & 0xFFFFFF;
            store(pen);
            break;
        }
        case 0x02FC:
            if (r.has(4))
                store(brushFrom(r.up(0), r.u32(1), r.up(3)));
            break;
        case 0x0142: {  // DIBCREATEPATTERNBRUSH: style, usage, DIB
            GdiBrush b;
            const std::span<const uint8_t> data = r.from(2);
            // A pattern that cannot be used leaves a solid brush, which is still stored so that
            // later objects keep their numbers.
            b.kind = GdiBrush::Solid;
            if (data.size() >= 40) {
                const uint32_t headerSize = U32(data, 0);
                const uint32_t bpp = headerSize >= 40 && headerSize <= data.size() ? U16(data, 14) : 0;
                const size_t colors = bpp > 0 && bpp <= 8 ? (size_t{1} << bpp) * 4 : 0;
                if (bpp && headerSize + colors <= data.size()) {
                    try {
                        // The budget limits the decoding beforehand and is charged only after it
                        // succeeds.
                        const TBitmap pattern = TBitmap::FromDib(data.first(headerSize + colors), data.subspan(headerSize + colors),
                                                                 false, patterns_.Allowed());
                        patterns_.Take(pattern);
                        b.kind = GdiBrush::Pattern;
                        b.pattern = BitmapToImage(pattern);
                    } catch (const Exception&) {
                    }
                }
            }
            store(b);
            break;
        }
        case 0x02FB: {
            if (!r.has(9))
                break;
            TLogFont f;
            f.Height = r.p(0);
            f.Width = r.p(1);
            f.Escapement = r.p(2);
            f.Orientation = r.p(3);
            f.Weight = r.p(4);
            // Eight single bytes follow the five numbers, at bytes 16 to 23; has(9) guarantees
            // them.
            const auto flags = r.data.subspan(16);
            f.Italic = flags[0];
            f.Underline = flags[1];
            f.StrikeOut = flags[2];
            f.CharSet = flags[3];
            f.PitchAndFamily = flags[7];
            const auto face = r.data.subspan(std::min<size_t>(r.data.size(), 24));
            // The face name ends at a zero byte, after 32 bytes or with the record, whichever
            // comes first.
            size_t length = 0;
            while (length < face.size() && length < 32 && face[length] != 0)
                ++length;
            f.FaceName = DecodeAnsi(std::string_view(reinterpret_cast<const char*>(face.data()), length));
            store(f);
            break;
        }
        // Selecting one of these slots later makes the Null brush current.
        case 0x00F7:
        case 0x01F9:
        case 0x06FF: storePlaceholder(); break;
        case 0x012D: {
            if (!r.has(1))
                break;
            const size_t index = r.up(0);
            if (index >= objects_.size())
                break;
            // An empty slot matches none of the kinds and leaves the selection as it was.
            const Object& o = objects_[index];
            if (const auto* pen = std::get_if<GdiPen>(&o))
                state_.pen = *pen;
            else if (const auto* brush = std::get_if<GdiBrush>(&o))
                state_.brush = *brush;
            else if (const auto* font = std::get_if<TLogFont>(&o))
                state_.font = *font;
            break;
        }
        case 0x01F0:
            if (r.has(1) && r.up(0) < objects_.size())
                objects_[r.up(0)] = std::monostate{};
            break;
        case 0x0F43:  // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
            if (r.has(11))
                dib(r, 11, r.p(6), r.p(5), r.p(4), r.p(3), r.p(10), r.p(9), r.p(8), r.p(7), r.u32(0));
            break;
        case 0x0B41:  // DIBSTRETCHBLT: rop, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
            // Exactly 11 parameters mean that no bitmap is attached: parameter 6 is then a filler,
            // the destination moves up by one, and the current brush fills it.
            if (r.params() == 11 && r.has(11))
                gdi_.patBlt(r.p(10), r.p(9), r.p(8), r.p(7), state_.brush, r.u32(0));
            else if (r.has(10))
                dib(r, 10, r.p(5), r.p(4), r.p(3), r.p(2), r.p(9), r.p(8), r.p(7), r.p(6), r.u32(0));
            break;
        case 0x0940:  // DIBBITBLT: rop, ySrc, xSrc, height, width, yDst, xDst, DIB
            // As above, the form without a bitmap has one filler, here parameter 4, and 9
            // parameters in all.
            if (r.params() == 9 && r.has(9))
                gdi_.patBlt(r.p(8), r.p(7), r.p(6), r.p(5), state_.brush, r.u32(0));
            else if (r.has(8))
                dib(r, 8, r.p(3), r.p(2), r.p(5), r.p(4), r.p(7), r.p(6), r.p(5), r.p(4), r.u32(0));
            break;
        case 0x061D:  // PATBLT: rop, height, width, y, x
            if (r.has(6))
                gdi_.patBlt(r.p(5), r.p(4), r.p(3), r.p(2), state_.brush, r.u32(0));
            break;
        default: break;
        }
    }

    GdiPainter gdi_;
    Placeable header_;
    QRectF target_;
    State state_;
    std::vector<State> saved_;
    // Its size is fixed from the metafile header; a slot's index is the object's number.
    std::vector<Object> objects_;
    // Shared by the pattern brushes of one playback.
    TPatternBudget patterns_;
};

} // namespace

// Once this returns, totalBytes is at least 40 and lies within the data, which Play relies on.
// Bytes after totalBytes are allowed and ignored.
Placeable ReadPlaceable(std::span<const uint8_t> data)
{
    if (data.size() < PlaceableSize + 18 || U32(data, 0) != PlaceableKey)
        throw Exception("Metafile non valido");
    Placeable p;
    p.bbox = {static_cast<int16_t>(U16(data, 6)), static_cast<int16_t>(U16(data, 8)),
              static_cast<int16_t>(U16(data, 10)), static_cast<int16_t>(U16(data, 12))};
    p.inch = U16(data, 14);
    if (p.inch == 0)
        p.inch = 1440;
    const uint16_t headerWords = U16(data, PlaceableSize + 2);
    // Counted in words and held in 64 bits, so doubling it cannot wrap.
    const uint64_t sizeWords = U32(data, PlaceableSize + 6);
    if (headerWords != 9 || sizeWords < 9 || PlaceableSize + sizeWords * 2 > data.size())
        throw Exception("Metafile non valido: dimensione dichiarata oltre i dati");
    p.totalBytes = PlaceableSize + static_cast<size_t>(sizeWords * 2);
    const int32_t w = p.bbox.Right - p.bbox.Left;  // 16-bit values: no overflow
    const int32_t h = p.bbox.Bottom - p.bbox.Top;
    // At 1440 units per inch, 2880 units are 2 inches or 192 pixels. The absolute value covers
    // bounds whose edges are swapped.
    p.widthPixels = std::abs(MulDiv(w, ScreenPixelsPerInch, p.inch));
    p.heightPixels = std::abs(MulDiv(h, ScreenPixelsPerInch, p.inch));
    return p;
}

// A bad header raises before anything is drawn; a damaged record only gives false, with the
// earlier records already on the painter.
bool Play(QPainter& painter, std::span<const uint8_t> placeable, const QRectF& target)
{
    const Placeable header = ReadPlaceable(placeable);
    const std::span<const uint8_t> wmf = placeable.subspan(PlaceableSize, header.totalBytes - PlaceableSize);
    const size_t objects = U16(wmf, 10);
    Player player(painter, header, target, objects);
    // The records start right after the 18-byte metafile header.
    return player.run(wmf.subspan(18));
}

} // namespace zn::wmf
