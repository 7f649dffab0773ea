/*
 * Splits the bytes of an enhanced metafile into records, checks them and replays their effect on a
 * device context, so that a caller sees each sound record together with the state it is drawn in.
 * Enumerate ties the parts together: RecordReader cuts out a record, RecordIsSound checks it, the
 * callback receives it, and Playback::apply then updates the state. That order matters, because
 * apply reads fields at fixed offsets without checking lengths itself. Playback keeps the current
 * state, the saved states and the object table, and holds its clip as a list of device rectangles.
 * Text and bitmaps are taken out of a record on request by separate functions, which check their
 * own offsets.
 */
#include "platform/EmfRecords.h"

#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace zn::emf {

namespace {

constexpr uint32_t Signature = 0x464D4520;  // " EMF"
// Handles from 1 to 65535 are accepted when an object is created, which also bounds the size of
// the object table.
constexpr size_t MaxObjects = 65536;
// Bounds that keep a hostile file's saved states and clip lists small.
constexpr size_t MaxSavedStates = 1024;
constexpr size_t MaxClipRects = 512;

// A zero-sized reference device would divide by zero: take a 96-dpi one.
void fixDevice(Header& h)
{
    // Both sizes are replaced together even if one value is bad, since they are used as a ratio:
    // 1920 pixels over 508 mm, times 25.4, gives 96 pixels per inch.
    if (h.device.cx <= 0 || h.device.cy <= 0 || h.millimeters.cx <= 0 || h.millimeters.cy <= 0) {
        h.device = {1920, 1440};
        h.millimeters = {508, 381};
    }
}

// The four parameters are the positions of fields in the record, not the offsets themselves. A
// length of zero passes whatever its offset says, so a blit without a source bitmap counts as
// sound.
bool bitmapFits(const Record& r, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits)
{
    const uint32_t cbb = r.u32(cbBmi);
    const uint32_t cbx = r.u32(cbBits);
    if (cbb && !r.fits(r.u32(offBmi), cbb))
        return false;
    if (cbx && !r.fits(r.u32(offBits), cbx))
        return false;
    return true;
}

// A region is a 32-byte header, with its rectangle count at byte 8, followed by 16 bytes per
// rectangle. A count of 2 therefore needs cb to be at least 64. The count is 64 bits wide so that
// the product cannot wrap, and cb is known to be at least 32 before 32 is subtracted from it.
bool regionFits(const Record& r, size_t cbOffset, size_t dataOffset)
{
    const uint32_t cb = r.u32(cbOffset);
    if (cb == 0)
        return true;
    if (!r.fits(dataOffset, cb) || cb < 32)
        return false;
    const uint64_t count = r.u32(dataOffset + 8);
    return count * 16 <= cb - 32;
}

DRect normalized(double l, double t, double r, double b)
{
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Cuts a rectangle into at most four pieces that do not overlap: full-width bands above and below
// the cut, then the parts left and right of it between those bands. Taking 20,30,60,70 out of
// 0,0,100,100 leaves 0,0,100,30, then 0,70,100,100, then 0,30,20,70 and 60,30,100,70. A cut that
// covers the whole rectangle leaves an empty list.
std::vector<DRect> subtract(const DRect& a, const DRect& cut)
{
    if (cut.right <= a.left || cut.left >= a.right || cut.bottom <= a.top || cut.top >= a.bottom)
        return {a};
    std::vector<DRect> out;
    if (cut.top > a.top)
        out.push_back({a.left, a.top, a.right, cut.top});
    if (cut.bottom < a.bottom)
        out.push_back({a.left, cut.bottom, a.right, a.bottom});
    const double top = std::max(a.top, cut.top);
    const double bottom = std::min(a.bottom, cut.bottom);
    if (cut.left > a.left)
        out.push_back({a.left, top, cut.left, bottom});
    if (cut.right < a.right)
        out.push_back({cut.right, top, a.right, bottom});
    return out;
}

// Rectangles that merely touch have no common area and give no result, so no empty rectangles
// enter the clip list.
std::optional<DRect> intersect(const DRect& a, const DRect& b)
{
    DRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return std::nullopt;
    return r;
}

// Stands in for a clip that is not set, so that intersecting and excluding have a rectangle to
// work on.
const DRect Everything{-1e9, -1e9, 1e9, 1e9};

} // namespace

// Points are row vectors, so the result applies this transform first and b second. Doubling
// followed by a shift of 5 takes x = 3 to 11; in the opposite order it would be 16.
XForm XForm::then(const XForm& b) const
{
    XForm r;
    r.m11 = m11 * b.m11 + m12 * b.m21;
    r.m12 = m11 * b.m12 + m12 * b.m22;
    r.m21 = m21 * b.m11 + m22 * b.m21;
    r.m22 = m21 * b.m12 + m22 * b.m22;
    r.dx = dx * b.m11 + dy * b.m21 + b.dx;
    r.dy = dx * b.m12 + dy * b.m22 + b.dy;
    return r;
}

Header ReadHeader(std::span<const uint8_t> data)
{
    // 88 bytes is the shortest header, and the fixed fields read below end at byte 88, so this
    // check has to come first.
    if (data.size() < 88)
        throw Exception("Metafile non valido: intestazione troncata");
    Record r{1, data};
    const uint32_t type = r.u32(0);
    const uint32_t size = r.u32(4);
    if (type != EMR_HEADER || r.u32(40) != Signature)
        throw Exception("Metafile non valido: manca la firma EMF");
    if (size < 88 || size % 4 != 0 || size > data.size())
        throw Exception("Metafile non valido: dimensione dell'intestazione errata");
    Header h;
    h.headerSize = size;
    h.bounds = r.rectAt(8);
    h.frame = r.rectAt(24);
    h.version = r.u32(44);
    h.bytes = r.u32(48);
    h.records = r.u32(52);
    h.handles = r.u16(56);
    h.device = {r.i32(72), r.i32(76)};
    h.millimeters = {r.i32(80), r.i32(84)};
    // RecordReader takes exactly this many bytes from the front of the data, which is valid only
    // if the declared size does not exceed what is there. Data after the declared size is ignored.
    if (h.bytes < size || h.bytes > data.size())
        throw Exception("Metafile non valido: la dimensione dichiarata supera i dati");
    fixDevice(h);
    return h;
}

RecordReader::RecordReader(std::span<const uint8_t> emf) : header_(ReadHeader(emf))
{
    data_ = emf.first(header_.bytes);
}

bool RecordReader::next(Record& record)
{
    if (done_)
        return false;
    // Type and size take 8 bytes. Passing this test also guarantees that the subtraction of pos_
    // from the data size further down cannot go below zero.
    if (pos_ + 8 > data_.size()) {
        // Ran out of bytes without an end-of-file record.
        damaged_ = true;
        done_ = true;
        return false;
    }
    Record head{0, data_.subspan(pos_)};
    const uint32_t type = head.u32(0);
    const uint32_t size = head.u32(4);
    // A size under 8 must end the reading: with a size of 0, pos_ would stay where it is and the
    // same record would come back for ever. The caller's record is left as it was when this fails.
    if (size < 8 || size % 4 != 0 || size > data_.size() - pos_) {
        damaged_ = true;
        done_ = true;
        return false;
    }
    record.type = type;
    record.data = data_.subspan(pos_, size);
    record.number = number_++;
    pos_ += size;
    // The end record is still handed out, and the next call then answers false without marking the
    // data as damaged.
    if (type == EMR_EOF)
        done_ = true;
    return true;
}

namespace {

// Where the string and the advances of a text record lie, checked against the record.
struct TextFields {
    uint64_t chars = 0;
    uint64_t offString = 0;
    uint64_t offDx = 0;
    uint64_t dxStride = 4;  // bytes from one character's advance to the next
    uint32_t options = 0;
};

// Offsets in a text record count from the start of the record. The sums are done in 64 bits, so a
// huge character count fails the range check instead of wrapping to a small one.
std::optional<TextFields> textFields(const Record& r)
{
    if (r.type != EMR_EXTTEXTOUTA && r.type != EMR_EXTTEXTOUTW)
        return std::nullopt;
    if (r.size() < 60)
        return std::nullopt;
    TextFields f;
    f.chars = r.u32(44);
    f.offString = r.u32(48);
    f.options = r.u32(52);
    // The offset of the advances follows the rectangle, at byte 72. Without the rectangle it moves
    // up by 16 bytes to 56, which is why 60 bytes are enough in that case and 76 are needed
    // otherwise.
    size_t dxField = 72;
    if (f.options & 0x100)  // ETO_NO_RECT: the rectangle is left out
        dxField = 56;
    else if (r.size() < 76)
        return std::nullopt;
    const uint64_t unit = r.type == EMR_EXTTEXTOUTW ? 2 : 1;
    if (f.chars > 0 && !r.fits(f.offString, f.chars * unit))
        return std::nullopt;
    f.offDx = r.u32(dxField);
    f.dxStride = (f.options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y per character
    if (f.chars > 0 && f.offDx != 0 && !r.fits(f.offDx, f.chars * f.dxStride))
        return std::nullopt;
    return f;
}

} // namespace

// Checks the minimum length for the record's type and, for many types, that the variable data it
// declares lies inside it. A type not listed passes with its 8 bytes of type and size. A new case
// in Playback::apply needs a minimum here that covers the fields it reads.
bool RecordIsSound(const Record& r)
{
    const size_t n = r.size();
    auto need = [&](size_t m) { return n >= m; };
    switch (r.type) {
    case EMR_HEADER: return need(88);
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
        // The count is widened before it is multiplied: 0x20000000 points of 8 bytes would come to
        // 0 in 32 bits and seem to fit.
        return need(28) && r.fits(28, uint64_t{r.u32(24)} * 8);
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
        return need(28) && r.fits(28, uint64_t{r.u32(24)} * 4);
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
        if (!need(32))
            return false;
        const uint64_t polys = r.u32(24);
        const uint64_t points = r.u32(28);
        const uint64_t pointSize = (r.type == EMR_POLYPOLYLINE || r.type == EMR_POLYPOLYGON) ? 8 : 4;
        if (!r.fits(32, polys * 4) || !r.fits(32 + polys * 4, points * pointSize))
            return false;
        // The points of the single polygons must not add up to more than the record holds. Counts
        // of 3 and 4 pass with 7 points and fail with 6.
        uint64_t sum = 0;
        for (uint64_t i = 0; i < polys; ++i)
            sum += r.u32(32 + i * 4);
        return sum <= points;
    }
    // Each point has its coordinates plus one type byte, which makes 8 + 1 bytes here and 4 + 1 in
    // the 16-bit form.
    case EMR_POLYDRAW: return need(28) && r.fits(28, uint64_t{r.u32(24)} * 9);
    case EMR_POLYDRAW16: return need(28) && r.fits(28, uint64_t{r.u32(24)} * 5);
    case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX: case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX: case EMR_MOVETOEX: case EMR_LINETO: case EMR_OFFSETCLIPRGN:
        return need(16);
    case EMR_EOF: return need(20);
    case EMR_SETPIXELV: return need(20);
    case EMR_SETMAPPERFLAGS: case EMR_SETMAPMODE: case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE: case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR:
    case EMR_RESTOREDC: case EMR_SELECTOBJECT: case EMR_DELETEOBJECT: case EMR_SELECTPALETTE: case EMR_SELECTCLIPPATH:
        return need(12);
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT: case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX:
    case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_CREATEBRUSHINDIRECT: case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH:
        return need(24);
    case EMR_SETWORLDTRANSFORM: return need(32);
    case EMR_MODIFYWORLDTRANSFORM: return need(36);
    case EMR_CREATEPEN: return need(28);
    case EMR_ANGLEARC: return need(28);
    case EMR_ROUNDRECT: return need(32);
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: return need(40);
    case EMR_GDICOMMENT: return need(12) && r.fits(12, r.u32(8));
    case EMR_EXTSELECTCLIPRGN: return need(16) && regionFits(r, 8, 16);
    case EMR_FILLRGN: return need(32) && regionFits(r, 24, 32);
    case EMR_FRAMERGN: return need(40) && regionFits(r, 24, 40);
    case EMR_INVERTRGN: case EMR_PAINTRGN: return need(28) && regionFits(r, 24, 28);
    case EMR_BITBLT: return need(100) && bitmapFits(r, 84, 88, 92, 96);
    case EMR_STRETCHBLT: return need(108) && bitmapFits(r, 84, 88, 92, 96);
    // Two bitmaps are checked, the source and the mask, each with its own four fields.
    case EMR_MASKBLT: return need(128) && bitmapFits(r, 84, 88, 92, 96) && bitmapFits(r, 112, 116, 120, 124);
    case EMR_PLGBLT: return need(140) && bitmapFits(r, 96, 100, 104, 108) && bitmapFits(r, 124, 128, 132, 136);
    case EMR_POLYTEXTOUTA: case EMR_POLYTEXTOUTW: return need(40) && r.fits(40, uint64_t{r.u32(36)} * 40);
    case EMR_SETDIBITSTODEVICE: return need(76) && bitmapFits(r, 48, 52, 56, 60);
    case EMR_STRETCHDIBITS: return need(80) && bitmapFits(r, 48, 52, 56, 60);
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: return need(32) && bitmapFits(r, 16, 20, 24, 28);
    case EMR_EXTCREATEPEN:
        return need(52) && bitmapFits(r, 12, 16, 20, 24) && r.fits(52, uint64_t{r.u32(48)} * 4);
    case EMR_EXTCREATEFONTINDIRECTW: return need(104);
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: return textFields(r).has_value();
    default: return need(8);
    }
}

std::optional<TextRecord> ReadTextRecord(const Record& r)
{
    const std::optional<TextFields> f = textFields(r);
    if (!f)
        return std::nullopt;
    TextRecord t;
    t.wide = r.type == EMR_EXTTEXTOUTW;
    t.bounds = r.rectAt(8);
    t.graphicsMode = r.u32(24);
    t.reference = {r.i32(36), r.i32(40)};
    t.options = f->options;
    if (!(f->options & 0x100))
        t.rect = r.rectAt(56);
    const auto chars = static_cast<size_t>(f->chars);
    // Without an offset for the advances dx stays empty, so a caller must not assume one entry per
    // character. With the 8-byte stride only the x value of each pair is taken: for i = 2 it lies
    // at offDx + 16.
    if (chars > 0 && f->offDx != 0) {
        t.dx.resize(chars);
        if (f->dxStride == 4)
            std::memcpy(t.dx.data(), r.data.data() + f->offDx, chars * 4);
        else
            for (size_t i = 0; i < chars; ++i)
                t.dx[i] = r.i32(static_cast<size_t>(f->offDx + i * f->dxStride));
    }
    if (t.wide) {
        t.units.resize(chars);
        // The units are copied, not read through a cast pointer, because the offset comes from the
        // file and need not be even.
        if (chars > 0)
            std::memcpy(t.units.data(), r.data.data() + f->offString, chars * 2);
    } else if (chars > 0) {
        t.bytes.assign(reinterpret_cast<const char*>(r.data.data() + f->offString), chars);
    }
    return t;
}

std::optional<std::string> RecordText(const Record& record)
{
    std::string text;
    if (!ReadRecordText(record, text))
        return std::nullopt;
    return text;
}

// Replaces the content of text, so a caller can pass the same string for many records and reuse
// its memory. When the record is not a sound text record the answer is false and text stays
// unchanged.
bool ReadRecordText(const Record& record, std::string& text)
{
    const std::optional<TextFields> f = textFields(record);
    if (!f)
        return false;
    const auto chars = static_cast<size_t>(f->chars);
    const uint8_t* string = record.data.data() + f->offString;
    if (record.type != EMR_EXTTEXTOUTW) {
        text = DecodeAnsi(std::string_view(reinterpret_cast<const char*>(string), chars));
        return true;
    }
    // ASCII units (little-endian) as they are; the rest from the first
    // other unit on decoded as UTF-16 (no surrogate is ASCII).
    size_t ascii = 0;
    while (ascii < chars && string[2 * ascii] < 0x80 && string[2 * ascii + 1] == 0)
        ++ascii;
    text.resize(ascii);
    for (size_t i = 0; i < ascii; ++i)
        text[i] = static_cast<char>(string[2 * i]);
    if (ascii < chars) {
        std::u16string units(chars - ascii, u'\0');
        std::memcpy(units.data(), string + 2 * ascii, units.size() * 2);
        // NextUtf16 moves j forward itself, by two units for a surrogate pair, hence the loop has
        // no step of its own.
        for (size_t j = 0; j < units.size();)
            unicode::AppendUtf8(text, unicode::NextUtf16(units, j));
    }
    return true;
}

// Builds the way from logical to device units: the world transform first, then the page mapping
// given by the map mode, the extents and the origins.
XForm DcState::logicalToDevice(const Header& header) const
{
    double sx = 1;
    double sy = 1;
    auto fixed = [&](double unitMm) {
        sx = unitMm * header.device.cx / header.millimeters.cx;
        // The y scale is negative because y grows upwards in the fixed modes and downwards on the
        // device. On the 96-dpi device, mode 6 gives 25.4 / 1440 * 1920 / 508, about 0.0667 pixels
        // per unit, and the same amount downwards with a minus sign.
        sy = -unitMm * header.device.cy / header.millimeters.cy;
    };
    switch (mapMode) {
    case 2: fixed(0.1); break;
    case 3: fixed(0.01); break;
    case 4: fixed(0.254); break;
    case 5: fixed(0.0254); break;
    case 6: fixed(25.4 / 1440); break;
    case 7:
    case 8: {
        sx = viewportExtX / (windowExtX != 0 ? windowExtX : 1);
        sy = viewportExtY / (windowExtY != 0 ? windowExtY : 1);
        // Mode 7 keeps both axes at the same scale by taking the smaller one, while each axis
        // keeps its direction: scales of 2 and -3 become 2 and -2.
        if (mapMode == 7) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    default: break;
    }
    // This is (x - window origin) * scale + viewport origin, multiplied out. With a window origin
    // of 100, a scale of 0.5 and a viewport origin of 10 the shift is -40, so x = 100 lands on 10.
    XForm page{sx, 0, 0, sy, viewportOrgX - windowOrgX * sx, viewportOrgY - windowOrgY * sy};
    return world.then(page);
}

DcState InitialState()
{
    DcState s;
    s.font.FaceName = "System";
    s.font.Height = 16;
    s.font.Weight = FW_BOLD;
    return s;
}

Playback::Playback(const Header& header) : header_(header), state_(InitialState()) {}

// All four corners are mapped, because two opposite ones do not span the result once the world
// transform rotates. Turned by 45 degrees, the corners 0,0 and 100,100 of a square share one x
// value although the figure is about 141 wide.
DRect Playback::toDevice(const TRect& logical) const
{
    const XForm m = state_.logicalToDevice(header_);
    auto map = [&](double x, double y) { return std::pair{x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy}; };
    const auto [x0, y0] = map(logical.Left, logical.Top);
    const auto [x1, y1] = map(logical.Right, logical.Bottom);
    const auto [x2, y2] = map(logical.Left, logical.Bottom);
    const auto [x3, y3] = map(logical.Right, logical.Top);
    return {std::min({x0, x1, x2, x3}), std::min({y0, y1, y2, y3}), std::max({x0, x1, x2, x3}),
            std::max({y0, y1, y2, y3})};
}

// An unset clip lets everything through, whereas an empty list lets nothing through. If r misses
// all current rectangles the result is the empty list, and it must not be turned back into an
// unset clip.
void Playback::intersectClip(const DRect& r)
{
    std::vector<DRect> out;
    const std::vector<DRect> current = state_.clip ? *state_.clip : std::vector<DRect>{Everything};
    for (const DRect& c : current)
        if (auto i = intersect(c, r))
            out.push_back(*i);
    state_.clip = std::move(out);
}

// Each rectangle of the clip can break into up to four, so repeated exclusions make the list grow.
// Pieces beyond MaxClipRects are dropped, which makes the clip smaller, not larger.
void Playback::excludeClip(const DRect& r)
{
    std::vector<DRect> out;
    const std::vector<DRect> current = state_.clip ? *state_.clip : std::vector<DRect>{Everything};
    for (const DRect& c : current)
        for (const DRect& piece : subtract(c, r))
            if (out.size() < MaxClipRects)
                out.push_back(piece);
    state_.clip = std::move(out);
}

void Playback::select(uint32_t handle)
{
    // Stock objects are marked by a flag in the handle and have no entry in the object table, so
    // they are resolved here by number. Numbers that are not listed change nothing.
    if (handle & STOCK_OBJECT) {
        const uint32_t stock = handle & 0x7FFFFFFF;
        LogBrush brush;
        LogPen pen;
        switch (stock) {
        case 0: brush.color = 0xFFFFFF; state_.brush = brush; break;
        case 1: brush.color = 0xC0C0C0; state_.brush = brush; break;
        case 2: brush.color = 0x808080; state_.brush = brush; break;
        case 3: brush.color = 0x404040; state_.brush = brush; break;
        case 4: brush.color = 0; state_.brush = brush; break;
        case 5: brush.style = 1; state_.brush = brush; break;
        case 18: brush.color = 0xFFFFFF; state_.brush = brush; break;
        case 6: pen.color = 0xFFFFFF; state_.pen = pen; break;
        case 7: case 19: state_.pen = pen; break;
        case 8: pen.style = 5; state_.pen = pen; break;
        case 10: case 11: case 12: case 13: case 14: case 16: case 17:
            state_.font = InitialState().font;
            break;
        default: break;
        }
        return;
    }
    // An unknown handle leaves the current selection alone. A known object is copied into the
    // state, so deleting it or reusing its handle later does not affect what is already selected.
    auto it = objects_.find(handle);
    if (it == objects_.end())
        return;
    if (const auto* pen = std::get_if<LogPen>(&it->second))
        state_.pen = *pen;
    else if (const auto* brush = std::get_if<LogBrush>(&it->second))
        state_.brush = *brush;
    else if (const auto* font = std::get_if<TLogFont>(&it->second))
        state_.font = *font;
}

void Playback::apply(const Record& r)
{
    auto store = [&](uint32_t handle, Object object) {
        // Handle 0 is reserved and cannot be stored. Creating an object under a handle already in
        // use replaces the old one.
        if (handle == 0 || handle >= MaxObjects)
            return;
        objects_[handle] = std::move(object);
    };
    switch (r.type) {
    case EMR_SETTEXTCOLOR: state_.textColor = r.u32(8) & 0xFFFFFF; break;
    case EMR_SETBKCOLOR: state_.bkColor = r.u32(8) & 0xFFFFFF; break;
    case EMR_SETBKMODE: {
        const uint32_t m = r.u32(8);
        if (m == TRANSPARENT || m == OPAQUE)
            state_.bkMode = static_cast<int>(m);
        break;
    }
    case EMR_SETTEXTALIGN: state_.textAlign = r.u32(8); break;
    case EMR_SETSTRETCHBLTMODE: state_.stretchMode = static_cast<int>(r.u32(8)); break;
    case EMR_SETPOLYFILLMODE: state_.polyFillMode = static_cast<int>(r.u32(8)); break;
    case EMR_SETROP2: state_.rop2 = static_cast<int>(r.u32(8)); break;
    case EMR_SETMAPMODE: {
        const uint32_t m = r.u32(8);
        if (m >= 1 && m <= 8)
            state_.mapMode = static_cast<int>(m);
        break;
    }
    case EMR_SETWINDOWEXTEX:
        // A zero extent is ignored and the previous pair stays, because the window extents are
        // divisors in logicalToDevice.
        if (r.i32(8) != 0 && r.i32(12) != 0) {
            state_.windowExtX = r.i32(8);
            state_.windowExtY = r.i32(12);
        }
        break;
    case EMR_SETWINDOWORGEX: state_.windowOrgX = r.i32(8); state_.windowOrgY = r.i32(12); break;
    case EMR_SETVIEWPORTEXTEX:
        if (r.i32(8) != 0 && r.i32(12) != 0) {
            state_.viewportExtX = r.i32(8);
            state_.viewportExtY = r.i32(12);
        }
        break;
    case EMR_SETVIEWPORTORGEX: state_.viewportOrgX = r.i32(8); state_.viewportOrgY = r.i32(12); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        const double xn = r.i32(8), xd = r.i32(12), yn = r.i32(16), yd = r.i32(20);
        if (xd == 0 || yd == 0 || xn == 0 || yn == 0)
            break;
        // The references choose which pair of extents to scale, so that both record types share
        // the arithmetic. The extents are doubles and keep fractions: 100 scaled by 1/3 stays
        // 33.33 and is not cut to 33.
        double& ex = r.type == EMR_SCALEVIEWPORTEXTEX ? state_.viewportExtX : state_.windowExtX;
        double& ey = r.type == EMR_SCALEVIEWPORTEXTEX ? state_.viewportExtY : state_.windowExtY;
        ex = ex * xn / xd;
        ey = ey * yn / yd;
        break;
    }
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
        XForm x{r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)};
        // One infinite or undefined coefficient would spread through every later coordinate and
        // clip rectangle, so such a transform is ignored as a whole.
        if (!std::isfinite(x.m11) || !std::isfinite(x.m12) || !std::isfinite(x.m21) || !std::isfinite(x.m22) ||
            !std::isfinite(x.dx) || !std::isfinite(x.dy))
            break;
        if (r.type == EMR_SETWORLDTRANSFORM) {
            state_.world = x;
            break;
        }
        // Modes 2 and 3 differ in order. With a world that shifts by 10 and a new transform that
        // doubles, x = 3 becomes 16 in mode 2, where the new one goes first, and 26 in mode 3,
        // where it goes last.
        switch (r.u32(32)) {
        case 1: state_.world = XForm{}; break;
        case 2: state_.world = x.then(state_.world); break;
        case 3: state_.world = state_.world.then(x); break;
        case 4: state_.world = x; break;
        default: break;
        }
        break;
    }
    case EMR_MOVETOEX:
    case EMR_LINETO:
        state_.posX = r.i32(8);
        state_.posY = r.i32(12);
        break;
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO16:
        // The last point becomes the current position.
        if (const uint32_t n = r.u32(24); n > 0) {
            const bool small = r.type == EMR_POLYLINETO16 || r.type == EMR_POLYBEZIERTO16;
            // Points start at byte 28. For three 16-bit points the last one is at 28 + 2 * 4 = 36.
            const size_t last = 28 + size_t{n - 1} * (small ? 4 : 8);
            state_.posX = small ? r.i16(last) : r.i32(last);
            state_.posY = small ? r.i16(last + 2) : r.i32(last + 4);
        }
        break;
    case EMR_SAVEDC:
        if (saved_.size() < MaxSavedStates)
            saved_.push_back(state_);
        break;
    case EMR_RESTOREDC: {
        const int64_t target = SavedStateIndex(r.i32(8), static_cast<int64_t>(saved_.size()));
        // A negative index means there is no such saved state, and the record has no effect.
        // Otherwise the state is copied out before the list is cut, and the cut also removes the
        // restored entry and those saved after it. With three saved states and index 1, one
        // remains.
        if (target >= 0) {
            state_ = saved_[static_cast<size_t>(target)];
            saved_.resize(static_cast<size_t>(target));
        }
        break;
    }
    case EMR_CREATEPEN: store(r.u32(8), LogPen{r.u32(12), r.i32(16), r.u32(24) & 0xFFFFFF}); break;
    case EMR_EXTCREATEPEN: {
        LogPen pen{r.u32(28) & 0x0F, r.i32(32), r.u32(40) & 0xFFFFFF};
        if ((r.u32(28) & 0x000F0000) == 0)  // a cosmetic pen is one pixel wide
            pen.width = 0;
        if (r.u32(36) == 1)
            pen.style = 5;
        store(r.u32(8), pen);
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: store(r.u32(8), LogBrush{r.u32(12), r.u32(16) & 0xFFFFFF, r.u32(20), nullptr}); break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        LogBrush brush;
        brush.style = 3;
        // patterns_ sets the pixel limit for this bitmap and is told about the result before the
        // bitmap is moved into the brush, since bmp no longer holds it afterwards.
        auto bmp = RecordBitmap(r, 16, 20, 24, 28, patterns_.Allowed());
        if (bmp) {
            patterns_.Take(*bmp);
            brush.pattern = std::make_shared<TBitmap>(std::move(*bmp));
        } else {
            // A pattern that cannot be read still yields a brush, of style 0. With nothing stored
            // under the handle, selecting it would keep the previous brush.
            brush.style = 0;
        }
        store(r.u32(8), brush);
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        TLogFont f;
        f.Height = r.i32(12);
        f.Width = r.i32(16);
        f.Escapement = r.i32(20);
        f.Orientation = r.i32(24);
        f.Weight = r.i32(28);
        f.Italic = r.data[32];
        f.Underline = r.data[33];
        f.StrikeOut = r.data[34];
        f.CharSet = r.data[35];
        f.OutPrecision = r.data[36];
        f.ClipPrecision = r.data[37];
        f.Quality = r.data[38];
        f.PitchAndFamily = r.data[39];
        std::u16string face;
        // The face name has room for 32 units from byte 40 and so ends at byte 104, the minimum
        // RecordIsSound asks for. It may fill the field without a closing zero.
        for (size_t i = 0; i < 32; ++i) {
            const char16_t c = static_cast<char16_t>(r.u16(40 + i * 2));
            if (c == 0)
                break;
            face.push_back(c);
        }
        f.FaceName = unicode::Utf16ToUtf8(face);
        store(r.u32(8), f);
        break;
    }
    case EMR_SELECTOBJECT: select(r.u32(8)); break;
    case EMR_DELETEOBJECT: objects_.erase(r.u32(8)); break;
    // The rectangle is mapped with the transform in force now and kept in device units, so later
    // changes to the mapping do not move the clip.
    case EMR_INTERSECTCLIPRECT: intersectClip(toDevice(r.rectAt(8))); break;
    case EMR_EXCLUDECLIPRECT: excludeClip(toDevice(r.rectAt(8))); break;
    case EMR_OFFSETCLIPRGN:
        if (state_.clip) {
            // An offset is a distance, so only the scaling and rotating part of the transform
            // applies; adding dx and dy would shift the clip by the origin as well.
            const XForm m = state_.logicalToDevice(header_);
            const double ox = r.i32(8) * m.m11 + r.i32(12) * m.m21;
            const double oy = r.i32(8) * m.m12 + r.i32(12) * m.m22;
            for (DRect& c : *state_.clip)
                c = {c.left + ox, c.top + oy, c.right + ox, c.bottom + oy};
        }
        break;
    case EMR_EXTSELECTCLIPRGN: {
        const uint32_t cb = r.u32(8);
        const uint32_t mode = r.u32(12);
        if (cb == 0) {
            if (mode == 5)
                state_.clip.reset();
            break;
        }
        // The region begins at byte 16, which puts its count at 24 and its first rectangle at 48.
        // These rectangles are already in device units and are not mapped.
        const uint32_t count = std::min<uint32_t>(r.u32(24), MaxClipRects);
        std::vector<DRect> rects;
        for (uint32_t i = 0; i < count; ++i) {
            const TRect t = r.rectAt(48 + i * 16);
            rects.push_back(normalized(t.Left, t.Top, t.Right, t.Bottom));
        }
        switch (mode) {
        // A region without rectangles sets an empty list here and hides everything, unlike a copy
        // without any region above, which removes the clip.
        case 5: state_.clip = rects; break;
        case 2:
        case 3:
            if (state_.clip) {
                for (const DRect& d : rects)
                    if (state_.clip->size() < MaxClipRects)
                        state_.clip->push_back(d);
            }
            break;
        case 1: {
            // Each current rectangle is intersected with each of the region's, and the overlaps
            // form the new list, up to MaxClipRects.
            std::vector<DRect> out;
            const std::vector<DRect> current = state_.clip ? *state_.clip : std::vector<DRect>{Everything};
            for (const DRect& c : current)
                for (const DRect& d : rects)
                    if (auto i = intersect(c, d); i && out.size() < MaxClipRects)
                        out.push_back(*i);
            state_.clip = std::move(out);
            break;
        }
        case 4:
            for (const DRect& d : rects)
                excludeClip(d);
            break;
        default: break;
        }
        break;
    }
    case EMR_BEGINPATH: inPath_ = true; break;
    case EMR_ENDPATH:
    case EMR_ABORTPATH: inPath_ = false; break;
    default: break;
    }
}

// Answers false when the records break off or have an impossible size; a bad header throws while
// the reader is constructed. A stop asked for by the callback counts as success. Records that are
// not sound are skipped, neither shown nor applied, but they still use up a record number.
bool Enumerate(std::span<const uint8_t> emf, const std::function<bool(const Record&, const DcState&)>& callback)
{
    RecordReader reader(emf);
    Playback playback(reader.header());
    Record record;
    while (reader.next(record)) {
        if (!RecordIsSound(record))
            continue;
        // The callback runs before the record is applied, so it sees the state the record is drawn
        // with. For EMR_LINETO, the position in the state is still the start of the line.
        if (!callback(record, playback.state()))
            return true;
        playback.apply(record);
    }
    return !reader.damaged();
}

std::optional<TBitmap> RecordBitmap(const Record& r, size_t offBmiField, size_t cbBmiField, size_t offBitsField,
                                    size_t cbBitsField, int64_t maxPixels)
{
    // Checking the field that lies furthest back covers the other three as well, so this also
    // works for a record that has not been through RecordIsSound.
    if (!r.fits(std::max({offBmiField, cbBmiField, offBitsField, cbBitsField}), 4))
        return std::nullopt;
    const uint32_t offBmi = r.u32(offBmiField);
    const uint32_t cbBmi = r.u32(cbBmiField);
    const uint32_t offBits = r.u32(offBitsField);
    const uint32_t cbBits = r.u32(cbBitsField);
    if (cbBmi == 0 || cbBits == 0 || !r.fits(offBmi, cbBmi) || !r.fits(offBits, cbBits))
        return std::nullopt;
    try {
        return TBitmap::FromDib(r.data.subspan(offBmi, cbBmi), r.data.subspan(offBits, cbBits), false, maxPixels);
    } catch (const Exception&) {
        // A bitmap that cannot be decoded gives the same answer as a record without one, so a
        // single bad image does not end the playback.
        return std::nullopt;
    }
}

} // namespace zn::emf
