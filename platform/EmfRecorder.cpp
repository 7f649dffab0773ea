/*
 * Writes canvas calls as records of an enhanced metafile into one growing byte buffer. The realize
 * methods create and select font, pen and brush objects under numbered handles, the device methods
 * append drawing records and widen the bounds of the page, and Close adds the end record, fills in
 * the header and hands the buffer to the TMetafile. A realize call must come before the drawing
 * that depends on it, and nothing may be drawn after Close. Saving the device state keeps the
 * objects it names alive until no saved state is left.
 */
#include "platform/EmfRecorder.h"

#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/Metafile.h"
#include "platform/Rounding.h"
#include "platform/UnicodeText.h"

#include <uemf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace zn {

namespace {

constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr size_t HeaderSize = 108;

U_RECTL rectl(const TRect& r) { return U_RECTL{r.Left, r.Top, r.Right, r.Bottom}; }

// Bounds are kept within 32 bits: a damaged template may place objects at the
// very edge of the coordinate range.
int32_t saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t saturate(double v)
{
    // The comparisons are negated so that a NaN takes the first branch and gives the minimum.
    // Values outside the range never reach the cast, whose result would be undefined for them.
    if (!(v > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(v < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The last pixel before an exclusive edge.
int32_t inner(int32_t edge) { return saturate(static_cast<int64_t>(edge) - 1); }

// Adds in 64 bits, so that an edge at the limit of the range stays there instead of overflowing.
TRect inflate(const TRect& r, int32_t d)
{
    return {saturate(static_cast<int64_t>(r.Left) - d), saturate(static_cast<int64_t>(r.Top) - d),
            saturate(static_cast<int64_t>(r.Right) + d), saturate(static_cast<int64_t>(r.Bottom) + d)};
}

// Neither argument may be empty: the empty rectangle {0, 0, -1, -1} would pull the result to the
// origin.
TRect unite(const TRect& a, const TRect& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Little-endian fields of a record being written (the host is little-endian,
// as the EMF layout is).
template <typename T>
void put(uint8_t* record, size_t offset, T value)
{
    static_assert(sizeof(T) == 4);
    std::memcpy(record + offset, &value, 4);
}

void putRect(uint8_t* record, size_t offset, const TRect& r)
{
    put(record, offset, r.Left);
    put(record, offset + 4, r.Top);
    put(record, offset + 8, r.Right);
    put(record, offset + 12, r.Bottom);
}

uint64_t pack(uint32_t low, uint32_t high) { return uint64_t{low} | (uint64_t{high} << 32); }

uint32_t padded4(size_t bytes) { return static_cast<uint32_t>((bytes + 3) & ~size_t{3}); }

// Sizes of the records written here (EMF layout).
constexpr uint32_t FontRecordSize = 104;   // EMR_EXTCREATEFONTINDIRECTW with a LOGFONTW only
constexpr uint32_t PenRecordSize = 28;     // EMR_CREATEPEN
constexpr uint32_t BrushRecordSize = 24;   // EMR_CREATEBRUSHINDIRECT
constexpr uint32_t BitBltRecordSize = 100; // EMR_BITBLT without a source bitmap
constexpr uint32_t TextRecordFixed = 76;   // EMR_EXTTEXTOUTW up to its string
constexpr size_t FaceNameUnits = 32;       // LOGFONTW face name, NUL included

// A page shrinks to its size when it closes with more than this spare.
size_t SpareAllowed(size_t size) { return size / 32; }

} // namespace

// A guess of 64000 reserves 65000. A page that again takes 64000 then has 1000 to spare, under the
// 2000 that SpareAllowed permits, so Close leaves the buffer alone. A guess of 0 reserves nothing.
TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, size_t expectedBytes) : metafile_(metafile)
{
    // A little over the guess, so that a page like the one before it never
    // needs a second buffer.
    if (expectedBytes > 0)
        bytes_.reserve(expectedBytes + SpareAllowed(expectedBytes) / 2);
    bytes_.assign(HeaderSize, 0);  // the header is written when the canvas closes
    records_ = 1;
    // Handle 0 stands for the metafile itself and is never given out.
    used_.assign(1, true);
}

TMetafileCanvas::~TMetafileCanvas()
{
    try {
        Close();
    } catch (...) {
        // A destructor must not throw; the metafile then stays as it was.
    }
}

// Appends a zeroed record and fills in type and size, so callers write only the fields that are
// not 0. The pointer leads into bytes_ and is good until the next record is added, which may move
// the buffer. The size includes the 8 bytes of type and size and must be a multiple of 4.
uint8_t* TMetafileCanvas::newRecord(uint32_t type, uint32_t size)
{
    const size_t at = bytes_.size();
    bytes_.resize(at + size);
    uint8_t* record = bytes_.data() + at;
    put(record, 0, type);
    put(record, 4, size);
    ++records_;
    return record;
}

void TMetafileCanvas::record1(uint32_t type, uint32_t value) { put(newRecord(type, 12), 8, value); }

void TMetafileCanvas::record2(uint32_t type, int32_t a, int32_t b)
{
    uint8_t* record = newRecord(type, 16);
    put(record, 8, a);
    put(record, 12, b);
}

void TMetafileCanvas::recordRect(uint32_t type, const TRect& r) { putRect(newRecord(type, 24), 8, r); }

// Takes over a record allocated by the library: its bytes are copied and the record is freed, so
// the caller must not touch it again. Null means that the record could not be built and raises an
// exception.
void TMetafileCanvas::append(char* record)
{
    if (!record)
        throw Exception("Impossibile registrare il metafile");
    const auto* emr = reinterpret_cast<const U_EMR*>(record);
    const uint32_t size = emr->nSize;
    bytes_.insert(bytes_.end(), reinterpret_cast<const uint8_t*>(record), reinterpret_cast<const uint8_t*>(record) + size);
    std::free(record);
    ++records_;
}

// Gives out the lowest free handle, so deleted numbers are used again and the table stays small.
// Only a number added at the end can raise maxHandle_, from which Close takes the header's handle
// count.
uint32_t TMetafileCanvas::newHandle()
{
    for (uint32_t i = 1; i < used_.size(); ++i) {
        if (!used_[i]) {
            used_[i] = true;
            return i;
        }
    }
    used_.push_back(true);
    const auto handle = static_cast<uint32_t>(used_.size() - 1);
    maxHandle_ = std::max(maxHandle_, handle);
    return handle;
}

// Deletes an object and frees its number. Handle 0 (nothing selected yet), an unknown handle or
// one already freed is ignored, which lets deferredDeletes_ hold the same handle twice. A deferred
// handle stays marked as used, so newHandle cannot give its number to another object while a saved
// state names it.
void TMetafileCanvas::release(uint32_t handle)
{
    if (handle == 0 || handle >= used_.size() || !used_[handle])
        return;
    // A state saved on the device may still name this object: delete it
    // only when no saved state remains.
    if (!savedSelections_.empty()) {
        deferredDeletes_.push_back(handle);
        return;
    }
    record1(U_EMR_DELETEOBJECT, handle);
    used_[handle] = false;
}

// The new object is selected before the old one is deleted, as GDI must not delete an object still
// in use. The caller sets the slot's font or key afterwards.
void TMetafileCanvas::selectCreated(Selection& slot, uint32_t handle)
{
    record1(U_EMR_SELECTOBJECT, handle);
    const uint32_t old = slot.handle;
    slot.handle = handle;
    release(old);
}

void TMetafileCanvas::realizeFont(const TLogFont& font)
{
    if (font_.handle != 0 && font_.font == font)
        return;  // the device already has this font
    const uint32_t handle = newHandle();
    uint8_t* record = newRecord(U_EMR_EXTCREATEFONTINDIRECTW, FontRecordSize);
    put(record, 8, handle);
    put(record, 12, font.Height);
    put(record, 16, font.Width);
    put(record, 20, font.Escapement);
    put(record, 24, font.Orientation);
    put(record, 28, font.Weight);
    const uint8_t flags[8] = {font.Italic, font.Underline, font.StrikeOut, font.CharSet,
                              font.OutPrecision, font.ClipPrecision, font.Quality, font.PitchAndFamily};
    std::memcpy(record + 32, flags, sizeof flags);
    // At most 31 UTF-16 units, the rest of the field zero.
    size_t pos = 0;
    size_t units = 0;
    std::u16string unit;
    while (pos < font.FaceName.size()) {
        char32_t cp = 0;
        unicode::NextUtf8(font.FaceName, pos, cp);
        unit.clear();
        unicode::AppendUtf16(unit, cp);
        for (const char16_t u : unit) {
            if (units == FaceNameUnits - 1)
                break;
            std::memcpy(record + 40 + units * 2, &u, 2);
            ++units;
        }
        if (units == FaceNameUnits - 1)
            break;
    }
    // This must wait until the record is filled in: selecting appends a record and may invalidate
    // the pointer.
    selectCreated(font_, handle);
    font_.font = font;
}

void TMetafileCanvas::realizePen(const TPen& pen)
{
    const uint32_t style = static_cast<uint32_t>(pen.Style());  // the class library's order is GDI's
    const uint32_t color = ColorToRGB(pen.Color());
    const int32_t width = pen.Width();
    // Set before the early return: after deviceRestoreDC the restored pen_ may match at once while
    // penWidth_ and penNull_ still describe the pen it replaced, and the bounds are computed from
    // them.
    penWidth_ = width;
    penNull_ = pen.Style() == TPenStyle::psClear;
    const ObjectKey key{pack(style, color), static_cast<uint32_t>(width)};
    if (pen_.handle != 0 && pen_.key == key)
        return;
    const uint32_t handle = newHandle();
    uint8_t* record = newRecord(U_EMR_CREATEPEN, PenRecordSize);
    put(record, 8, handle);
    put(record, 12, style);
    put(record, 16, width);  // the width as a point: x, then y = 0
    put(record, 24, color);
    selectCreated(pen_, handle);
    pen_.key = key;
}

void TMetafileCanvas::realizeBrush(const TBrush& brush)
{
    // Pattern brushes and plain brushes are told apart by the key's first half.
    constexpr uint32_t PlainKind = 1;
    constexpr uint32_t PatternKind = 2;
    const uint32_t color = ColorToRGB(brush.Color());
    if (brush.Bitmap()) {
        const TBitmap* bitmap = brush.Bitmap().get();
        const ObjectKey key{pack(PatternKind, static_cast<uint32_t>(bitmap->Width())),
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bitmap))};
        if (brush_.handle != 0 && brush_.key == key)
            return;
        const uint32_t handle = newHandle();
        std::vector<uint8_t> header = bitmap->DibHeader();
        const std::vector<uint8_t> bits = bitmap->DibBits();
        append(U_EMRCREATEDIBPATTERNBRUSHPT_set(handle, U_DIB_RGB_COLORS, reinterpret_cast<PU_BITMAPINFO>(header.data()),
                                                static_cast<uint32_t>(bits.size()),
                                                reinterpret_cast<const char*>(bits.data())));
        selectCreated(brush_, handle);
        brush_.key = key;
        return;
    }
    uint32_t style = U_BS_SOLID;
    uint32_t hatch = 0;
    switch (brush.Style()) {
    case TBrushStyle::bsSolid: break;
    case TBrushStyle::bsClear: style = U_BS_NULL; break;
    default:
        style = U_BS_HATCHED;
        hatch = static_cast<uint32_t>(brush.Style()) - static_cast<uint32_t>(TBrushStyle::bsHorizontal);
        break;
    }
    const ObjectKey key{pack(PlainKind, style), pack(color, hatch)};
    if (brush_.handle != 0 && brush_.key == key)
        return;
    const uint32_t handle = newHandle();
    uint8_t* record = newRecord(U_EMR_CREATEBRUSHINDIRECT, BrushRecordSize);
    put(record, 8, handle);
    put(record, 12, style);
    put(record, 16, color);
    put(record, 20, hatch);
    selectCreated(brush_, handle);
    brush_.key = key;
}

void TMetafileCanvas::applyBkMode(int mode) { record1(U_EMR_SETBKMODE, static_cast<uint32_t>(mode)); }
void TMetafileCanvas::applyBkColor(uint32_t rgb) { record1(U_EMR_SETBKCOLOR, rgb); }
void TMetafileCanvas::applyTextColor(uint32_t rgb) { record1(U_EMR_SETTEXTCOLOR, rgb); }
void TMetafileCanvas::applyTextAlign(uint32_t align) { record1(U_EMR_SETTEXTALIGN, align); }
void TMetafileCanvas::applyStretchMode(int mode) { record1(U_EMR_SETSTRETCHBLTMODE, static_cast<uint32_t>(mode)); }

void TMetafileCanvas::deviceMoveTo(int32_t x, int32_t y) { record2(U_EMR_MOVETOEX, x, y); }

void TMetafileCanvas::deviceLineTo(int32_t x, int32_t y)
{
    // The record names only the end of the line, so the start is taken from PenPos(), which must
    // still hold the old position. A pen 3 wide widens the box by 3 / 2 = 1 on each side: a line
    // from 10,10 to 50,10 gives 9,9 to 51,11.
    const TPoint from = PenPos();
    record2(U_EMR_LINETO, x, y);
    if (!penNull_) {
        const TRect box{std::min(from.X, x), std::min(from.Y, y), std::max(from.X, x), std::max(from.Y, y)};
        addBounds(inflate(box, penWidth_ / 2));
    }
}

void TMetafileCanvas::deviceRectangle(const TRect& r)
{
    recordRect(U_EMR_RECTANGLE, r);
    const TRect box{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), inner(std::max(r.Left, r.Right)),
                    inner(std::max(r.Top, r.Bottom))};
    addBounds(penNull_ ? box : inflate(box, penWidth_ / 2));
}

void TMetafileCanvas::deviceFillRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    const TRect box{r.Left, r.Top, inner(r.Right), inner(r.Bottom)};
    const TRect bounds = clipped(box);
    // A pattern blit: no source, an identity source transform.
    uint8_t* record = newRecord(U_EMR_BITBLT, BitBltRecordSize);
    putRect(record, 8, bounds);
    put(record, 24, r.Left);
    put(record, 28, r.Top);
    put(record, 32, r.Width());
    put(record, 36, r.Height());
    put(record, 40, PATCOPY);
    // The fields not written stay 0, among them the source size at 96, by which
    // EmfPlayerEngine::drawBlt knows that the brush is to be painted.
    put(record, 52, 1.0f);  // eM11
    put(record, 64, 1.0f);  // eM22
    addBounds(box);
}

// Works out which pixels the text covers, for the record and for the page bounds, then writes the
// string and its advances. The box comes from the font's height and the sum of dx, not from the
// glyph shapes. Text without units or width adds nothing, though an opaque rectangle still counts.
void TMetafileCanvas::deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                                 const std::vector<int32_t>& dx)
{
    // The text's cell in device pixels (inclusive), from the font realised for it.
    const TTextMetric& tm = selectedMetrics()->textMetric();
    int64_t width = 0;
    for (int32_t a : dx)
        width += a;
    const uint32_t align = deviceState().textAlign;
    // The cell is laid out around the reference point. With a width of 100, an ascent of 12 and a
    // height of 15, text centred on the baseline has left = -50 and top = -12; at (200, 100)
    // without rotation the inclusive box is 150,88 to 249,102.
    double left = 0;
    switch (align & 6) {
    case TA_RIGHT: left = -static_cast<double>(width); break;
    case TA_CENTER: left = -static_cast<double>(width) / 2; break;
    default: break;
    }
    double top = 0;
    switch (align & 24) {
    case TA_BASELINE: top = -tm.Ascent; break;
    case TA_BOTTOM: top = -tm.Height; break;
    default: break;
    }
    std::optional<TRect> box;
    if (!text.empty() && width != 0) {
        const int32_t escapement = selectedLogFont().Escapement;
        // Escapement is in tenths of a degree: 900 is 90 degrees, where c is 0 and s is 1, so a
        // point px along the line lands at y - px and the text runs upwards.
        const double angle = escapement * std::numbers::pi / 1800.0;
        const double c = escapement == 0 ? 1.0 : std::cos(angle);
        const double s = escapement == 0 ? 0.0 : std::sin(angle);
        const double xs[2] = {left, left + static_cast<double>(width)};
        const double ys[2] = {top, top + tm.Height};
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (double px : xs)
            for (double py : ys) {
                // counter-clockwise on a screen whose y grows downwards
                const double rx = x + px * c + py * s;
                const double ry = y - px * s + py * c;
                x0 = std::min(x0, rx);
                y0 = std::min(y0, ry);
                x1 = std::max(x1, rx);
                y1 = std::max(y1, ry);
            }
        box = TRect{saturate(std::floor(x0)), saturate(std::floor(y0)), inner(saturate(std::ceil(x1))),
                    inner(saturate(std::ceil(y1)))};
        if ((options & ETO_CLIPPED) && rect) {
            const TRect clip{rect->Left, rect->Top, inner(rect->Right), inner(rect->Bottom)};
            TRect cut{std::max(box->Left, clip.Left), std::max(box->Top, clip.Top), std::min(box->Right, clip.Right),
                      std::min(box->Bottom, clip.Bottom)};
            if (cut.Right < cut.Left || cut.Bottom < cut.Top)
                box.reset();
            else
                box = cut;
        }
    }
    if ((options & ETO_OPAQUE) && rect && !rect->IsEmpty()) {
        const TRect fill{rect->Left, rect->Top, inner(rect->Right), inner(rect->Bottom)};
        box = box ? unite(*box, fill) : fill;
    }
    TRect bounds{0, 0, -1, -1};
    if (box) {
        bounds = clipped(*box);
        if (bounds.Right >= bounds.Left && bounds.Bottom >= bounds.Top)
            addBounds(bounds);
    }

    // The string, padded to 4 bytes, then one advance per unit.
    const size_t chars = text.size();
    // For 3 units the string takes 6 bytes, padded to 8, so the advances begin at 84 and the
    // record is 96 long.
    const uint32_t offDx = TextRecordFixed + padded4(chars * 2);
    uint8_t* record = newRecord(U_EMR_EXTTEXTOUTW, offDx + static_cast<uint32_t>(chars * 4));
    putRect(record, 8, bounds);
    put(record, 24, uint32_t{U_GM_COMPATIBLE});
    put(record, 28, 0.0f);  // exScale
    put(record, 32, 0.0f);  // eyScale
    put(record, 36, x);
    put(record, 40, y);
    put(record, 44, static_cast<uint32_t>(chars));
    put(record, 48, TextRecordFixed);
    put(record, 52, options);
    putRect(record, 56, rect ? *rect : TRect{0, 0, -1, -1});
    put(record, 72, offDx);
    if (chars > 0) {
        std::memcpy(record + TextRecordFixed, text.data(), chars * 2);
        // A dx shorter than the text leaves the remaining advances 0; a longer one is cut, as it
        // would run past the record.
        std::memcpy(record + offDx, dx.data(), std::min(dx.size(), chars) * 4);
    }
}

void TMetafileCanvas::deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    std::vector<uint8_t> header = bitmap.DibHeader();
    std::vector<uint8_t> bits = bitmap.DibBits();
    const TRect box{std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), inner(std::max(dest.Left, dest.Right)),
                    inner(std::max(dest.Top, dest.Bottom))};
    const TRect bounds = clipped(box);
    // Rows are stored bottom-up, so the source's y counts from the bottom.
    const int32_t ySrc = bitmap.Height() - source.Bottom;
    append(U_EMRSTRETCHDIBITS_set(rectl(bounds), U_POINTL{dest.Left, dest.Top}, U_POINTL{dest.Width(), dest.Height()},
                                  U_POINTL{source.Left, ySrc}, U_POINTL{source.Width(), source.Height()}, U_DIB_RGB_COLORS,
                                  SRCCOPY, reinterpret_cast<PU_BITMAPINFO>(header.data()), static_cast<uint32_t>(bits.size()),
                                  reinterpret_cast<char*>(bits.data())));
    addBounds(box);
}

// Each level takes three entries, in the order font, pen, brush, which deviceRestoreDC counts on.
// While a level is kept, release defers its deletes.
void TMetafileCanvas::deviceSaveDC()
{
    newRecord(U_EMR_SAVEDC, 8);
    savedSelections_.push_back(font_);
    savedSelections_.push_back(pen_);
    savedSelections_.push_back(brush_);
}

void TMetafileCanvas::deviceRestoreDC(int relative)
{
    record1(U_EMR_RESTOREDC, static_cast<uint32_t>(relative));
    const size_t levels = savedSelections_.size() / 3;
    // With two levels and relative = -1 the target is 1: entries 3 to 5 become the selection and
    // the first level stays saved.
    const size_t target = levels + relative;  // relative is negative and within range
    // The objects selected until now give way to the saved ones: they go
    // like any replaced object, once no saved state can name them.
    for (const Selection* slot : {&font_, &pen_, &brush_})
        deferredDeletes_.push_back(slot->handle);
    font_ = savedSelections_[target * 3];
    pen_ = savedSelections_[target * 3 + 1];
    brush_ = savedSelections_[target * 3 + 2];
    savedSelections_.resize(target * 3);
    if (savedSelections_.empty()) {
        std::vector<uint32_t> pending;
        pending.swap(deferredDeletes_);
        for (uint32_t handle : pending)
            if (handle != font_.handle && handle != pen_.handle && handle != brush_.handle)
                release(handle);
    }
}

void TMetafileCanvas::deviceIntersectClip(const TRect& r) { recordRect(U_EMR_INTERSECTCLIPRECT, r); }

TRect TMetafileCanvas::deviceBounds() const { return {0, 0, ReferenceDevice.cx, ReferenceDevice.cy}; }

// Cuts an inclusive rectangle to the current clip, whose right and bottom are exclusive: 0 to 99
// under a clip from 50 to 80 gives 50 to 79. No overlap gives {0, 0, -1, -1}.
TRect TMetafileCanvas::clipped(const TRect& inclusive) const
{
    const auto& clip = deviceState().clip;
    if (!clip)
        return inclusive;
    TRect r{std::max(inclusive.Left, clip->Left), std::max(inclusive.Top, clip->Top),
            std::min(inclusive.Right, inner(clip->Right)), std::min(inclusive.Bottom, inner(clip->Bottom))};
    if (r.Right < r.Left || r.Bottom < r.Top)
        return {0, 0, -1, -1};
    return r;
}

void TMetafileCanvas::addBounds(const TRect& inclusive)
{
    const TRect r = clipped(inclusive);
    // An empty result is skipped, since uniting it would stretch the bounds to the origin.
    if (r.Right < r.Left || r.Bottom < r.Top)
        return;
    bounds_ = bounds_ ? unite(*bounds_, r) : r;
}

// Finishes the metafile; later calls do nothing. closed_ is set first, so a close that failed is
// not tried again by the destructor.
void TMetafileCanvas::Close()
{
    if (closed_)
        return;
    closed_ = true;

    // End of file: no palette.
    // type, size, palette entries, palette offset, size again
    uint8_t* eof = newRecord(U_EMR_EOF, 20);
    put(eof, 12, uint32_t{16});
    put(eof, 16, uint32_t{20});
    // The page keeps no spare room once it is complete.
    if (bytes_.capacity() - bytes_.size() > SpareAllowed(bytes_.size()))
        bytes_.shrink_to_fit();

    const int32_t width = metafile_.Width();
    const int32_t height = metafile_.Height();
    const TRect bounds = bounds_ ? *bounds_ : TRect{0, 0, -1, -1};
    // The frame is in 0.01 mm: a width equal to ScreenPixelsPerInch gives 2540, one inch. Without
    // a set size the drawn bounds define it.
    TRect frame;
    if (width > 0 && height > 0)
        frame = {0, 0, MulDiv(width, 2540, ScreenPixelsPerInch), MulDiv(height, 2540, ScreenPixelsPerInch)};
    else if (bounds_)
        frame = {MulDiv(bounds.Left, 2540, ScreenPixelsPerInch), MulDiv(bounds.Top, 2540, ScreenPixelsPerInch),
                 MulDiv(bounds.Right, 2540, ScreenPixelsPerInch), MulDiv(bounds.Bottom, 2540, ScreenPixelsPerInch)};
    char* header = U_EMRHEADER_set(rectl(bounds), rectl(frame), nullptr, 0, nullptr,
                                   U_SIZEL{ReferenceDevice.cx, ReferenceDevice.cy},
                                   U_SIZEL{ReferenceMillimeters.cx, ReferenceMillimeters.cy}, 0);
    if (!header)
        throw Exception("Impossibile registrare il metafile");
    auto* h = reinterpret_cast<U_EMRHEADER*>(header);
    // A longer header would overwrite the record after it, as the constructor set aside only
    // HeaderSize bytes.
    if (h->emr.nSize != HeaderSize) {
        std::free(header);
        throw Exception("Impossibile registrare il metafile");
    }
    // Known only now: the byte and record counts include the header and the end record, the handle
    // count includes handle 0.
    h->nBytes = static_cast<uint32_t>(bytes_.size());
    h->nRecords = records_;
    h->nHandles = static_cast<uint16_t>(maxHandle_ + 1);
    std::memcpy(bytes_.data(), header, HeaderSize);
    std::free(header);

    // The bounds are inclusive, so without a set size their right edge plus 1 is the width; with
    // nothing drawn either, that is 0.
    metafile_.SetEnhancedBytes(std::move(bytes_), width > 0 ? width : bounds.Right + 1,
                               height > 0 ? height : bounds.Bottom + 1);
    bytes_.clear();
}

} // namespace zn
