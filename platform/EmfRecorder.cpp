/*
 * Turns canvas drawing calls into a byte stream of enhanced-metafile records and hands it to the
 * metafile on Close. libuemf builds the records, append copies them behind a zeroed header slot,
 * and Close adds the end record and fills the slot once the totals are known. Fonts, pens and
 * brushes pass through select, which numbers them in a handle table and drops repeats; saved
 * device states postpone their deletion. Drawing calls also grow bounds_, the inclusive pixel box
 * of what was painted, which ends up in the header. Text placement and clipping depend on the
 * state the base canvas keeps, so that state must be current when a device method runs.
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
#include <functional>
#include <limits>
#include <numbers>

namespace zn {

namespace {

// Raster operations: PATCOPY paints with the selected brush and needs no source, SRCCOPY copies
// the source pixels.
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t SRCCOPY = 0x00CC0020;
// Close refuses a header of another size, because the record bytes already start right behind this
// slot.
constexpr size_t HeaderSize = 108;

// Reinterprets the packed value as libuemf's four-byte colour struct. On a little-endian machine
// the lowest byte becomes the first member.
U_COLORREF cref(uint32_t rgb)
{
    U_COLORREF c;
    static_assert(sizeof c == 4);
    std::memcpy(&c, &rgb, 4);
    return c;
}

// Copies the edges unchanged, so whether right and bottom are inclusive is decided by the caller.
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
    // The negated comparison also catches NaN, which compares false with everything and so becomes
    // the minimum instead of reaching an undefined cast.
    if (!(v > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(v < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The last pixel before an exclusive edge.
int32_t inner(int32_t edge) { return saturate(static_cast<int64_t>(edge) - 1); }

// Grows the box by d on each side. The sums are made in 64 bits and then saturated, so an edge
// near the limit stays there rather than wrapping round.
TRect inflate(const TRect& r, int32_t d)
{
    return {saturate(static_cast<int64_t>(r.Left) - d), saturate(static_cast<int64_t>(r.Top) - d),
            saturate(static_cast<int64_t>(r.Right) + d), saturate(static_cast<int64_t>(r.Bottom) + d)};
}

// Smallest box holding both. Both must use the same edge convention, and neither may be an empty
// marker such as {0, 0, -1, -1}, which would pull the result to the origin.
TRect unite(const TRect& a, const TRect& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Appends the raw bytes of a value, so two keys match only when they are byte for byte the same.
// Meant for plain values without padding.
template <typename T>
void appendKey(std::vector<uint8_t>& key, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    key.insert(key.end(), p, p + sizeof(T));
}

} // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile) : metafile_(metafile)
{
    bytes_.assign(HeaderSize, 0);  // the header is written when the canvas closes
    // The count starts at 1 for the header, and handle 0 is marked as used so that newHandle can
    // never give it out.
    records_ = 1;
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

// Takes ownership of a malloc'ed libuemf record: its bytes are copied and the block is freed here,
// so callers must not touch it afterwards. The length comes from the record's own nSize field. A
// null record, libuemf's sign of failure, raises an exception.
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

void TMetafileCanvas::appendSelect(uint32_t handle) { append(U_EMRSELECTOBJECT_set(handle)); }

// Gives out the lowest free handle and extends the table only when none is free. maxHandle_
// therefore holds the highest handle ever used, which the header needs even if that object was
// deleted later.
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

void TMetafileCanvas::release(uint32_t handle)
{
    // Stock objects (handle 0) and handles already released are ignored, so a handle may stand
    // twice in the deferred list without being deleted twice.
    if (handle == 0 || handle >= used_.size() || !used_[handle])
        return;
    // A state saved on the device may still name this object: delete it
    // only when no saved state remains.
    if (!savedSelections_.empty()) {
        // The handle stays marked as used while it waits, so no new object can take its number
        // before the delete record is written.
        deferredDeletes_.push_back(handle);
        return;
    }
    append(U_EMRDELETEOBJECT_set(handle));
    used_[handle] = false;
}

// Create, select, then release the old object: the order matters because an object must not be
// deleted while it is still selected. Example with no saved state: font, pen and brush hold 1, 2
// and 3; a new font gets 4, then 1 is deleted, and the next new object gets 1. The create callback
// runs before this returns, so it may capture locals by reference.
void TMetafileCanvas::select(Selection& slot, std::vector<uint8_t> key, const std::function<char*(uint32_t)>& create)
{
    // The handle test keeps a stock object from counting as a match, since it has no key.
    if (slot.handle != 0 && key == slot.key)
        return;  // the device already has this object
    const uint32_t handle = newHandle();
    append(create(handle));
    appendSelect(handle);
    const uint32_t old = slot.handle;
    slot.handle = handle;
    slot.key = std::move(key);
    release(old);
}

// Builds a key from all the font fields and records a new font only if that key differs from the
// selected one. The face name goes last because it is the only part of variable length.
void TMetafileCanvas::realizeFont(const TLogFont& font)
{
    std::vector<uint8_t> key;
    appendKey(key, font.Height);
    appendKey(key, font.Width);
    appendKey(key, font.Escapement);
    appendKey(key, font.Orientation);
    appendKey(key, font.Weight);
    const uint8_t flags[8] = {font.Italic, font.Underline, font.StrikeOut, font.CharSet,
                              font.OutPrecision, font.ClipPrecision, font.Quality, font.PitchAndFamily};
    key.insert(key.end(), flags, flags + 8);
    key.insert(key.end(), font.FaceName.begin(), font.FaceName.end());
    select(font_, std::move(key), [&](uint32_t handle) {
        std::u16string face = unicode::CodePointsToUtf16(unicode::Utf8ToCodePoints(font.FaceName));
        // Cut to one unit less than the field, so the zeroed array keeps its terminator.
        face.resize(std::min<size_t>(face.size(), U_LF_FACESIZE - 1));
        uint16_t faceName[U_LF_FACESIZE] = {};
        std::copy(face.begin(), face.end(), faceName);
        U_LOGFONT lf = logfont_set(font.Height, font.Width, font.Escapement, font.Orientation, font.Weight, font.Italic,
                                   font.Underline, font.StrikeOut, font.CharSet, font.OutPrecision, font.ClipPrecision,
                                   font.Quality, font.PitchAndFamily, faceName);
        return U_EMREXTCREATEFONTINDIRECTW_set(handle, reinterpret_cast<const char*>(&lf), nullptr);
    });
}

void TMetafileCanvas::realizePen(const TPen& pen)
{
    const uint32_t style = static_cast<uint32_t>(pen.Style());  // the class library's order is GDI's
    const uint32_t color = ColorToRGB(pen.Color());
    const int32_t width = pen.Width();
    // Kept outside select because the bounds of lines and rectangles need the width and visibility
    // even when the pen itself is a repeat.
    penWidth_ = width;
    penNull_ = pen.Style() == TPenStyle::psClear;
    std::vector<uint8_t> key;
    appendKey(key, style);
    appendKey(key, color);
    appendKey(key, width);
    // A GDI logical pen takes its width from the point's x; y is unused.
    select(pen_, std::move(key),
           [&](uint32_t handle) { return U_EMRCREATEPEN_set(handle, logpen_set(style, U_POINT{width, 0}, cref(color))); });
}

void TMetafileCanvas::realizeBrush(const TBrush& brush)
{
    const uint32_t color = ColorToRGB(brush.Color());
    std::vector<uint8_t> key;
    // A bitmap brush takes precedence: colour and style are not looked at, and the whole bitmap is
    // stored in the brush record.
    if (brush.Bitmap()) {
        const TBitmap* bitmap = brush.Bitmap().get();
        appendKey(key, bitmap);
        appendKey(key, bitmap->Width());
        select(brush_, std::move(key), [&](uint32_t handle) {
            std::vector<uint8_t> header = bitmap->DibHeader();
            const std::vector<uint8_t> bits = bitmap->DibBits();
            return U_EMRCREATEDIBPATTERNBRUSHPT_set(handle, U_DIB_RGB_COLORS, reinterpret_cast<PU_BITMAPINFO>(header.data()),
                                                    static_cast<uint32_t>(bits.size()),
                                                    reinterpret_cast<const char*>(bits.data()));
        });
        return;
    }
    uint32_t style = U_BS_SOLID;
    uint32_t hatch = 0;
    switch (brush.Style()) {
    case TBrushStyle::bsSolid: break;
    case TBrushStyle::bsClear: style = U_BS_NULL; break;
    default:
        style = U_BS_HATCHED;
        // Hatch numbers count from bsHorizontal as 0, so this relies on the hatched styles
        // following it in GDI's order.
        hatch = static_cast<uint32_t>(brush.Style()) - static_cast<uint32_t>(TBrushStyle::bsHorizontal);
        break;
    }
    appendKey(key, style);
    appendKey(key, color);
    appendKey(key, hatch);
    select(brush_, std::move(key), [&](uint32_t handle) {
        return U_EMRCREATEBRUSHINDIRECT_set(handle, logbrush_set(style, cref(color), static_cast<int32_t>(hatch)));
    });
}

// These setters write a record at each call; unlike select, they do not look for repeats.
void TMetafileCanvas::applyBkMode(int mode) { append(U_EMRSETBKMODE_set(static_cast<uint32_t>(mode))); }
void TMetafileCanvas::applyBkColor(uint32_t rgb) { append(U_EMRSETBKCOLOR_set(cref(rgb))); }
void TMetafileCanvas::applyTextColor(uint32_t rgb) { append(U_EMRSETTEXTCOLOR_set(cref(rgb))); }
void TMetafileCanvas::applyTextAlign(uint32_t align) { append(U_EMRSETTEXTALIGN_set(align)); }
void TMetafileCanvas::applyStretchMode(int mode) { append(U_EMRSETSTRETCHBLTMODE_set(static_cast<uint32_t>(mode))); }

void TMetafileCanvas::deviceMoveTo(int32_t x, int32_t y) { append(U_EMRMOVETOEX_set(U_POINTL{x, y})); }

void TMetafileCanvas::deviceLineTo(int32_t x, int32_t y)
{
    // The line record holds only its end point, so PenPos must still give the start when this
    // runs.
    const TPoint from = PenPos();
    append(U_EMRLINETO_set(U_POINTL{x, y}));
    if (!penNull_) {
        const TRect box{std::min(from.X, x), std::min(from.Y, y), std::max(from.X, x), std::max(from.Y, y)};
        // Half the pen width lies on either side of the line: width 3 adds 1 pixel, width 1 adds
        // none.
        addBounds(inflate(box, penWidth_ / 2));
    }
}

void TMetafileCanvas::deviceRectangle(const TRect& r)
{
    append(U_EMRRECTANGLE_set(rectl(r)));
    // Corners may come in either order, so they are sorted for the bounds. Right and bottom are
    // exclusive and are moved in by one.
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
    // The fill uses whichever brush is selected at this point of the stream. The record's bounds
    // are clipped, while the destination keeps its full size and leaves clipping to playback.
    append(U_EMRBITBLT_set(rectl(bounds), U_POINTL{r.Left, r.Top}, U_POINTL{r.Width(), r.Height()}, U_POINTL{0, 0},
                           xform_set(1, 0, 0, 1, 0, 0), cref(0), U_DIB_RGB_COLORS, PATCOPY, nullptr, 0, nullptr));
    addBounds(box);
}

// Records a text with its advances and works out the pixels it covers: the cell is placed relative
// to the reference point by the alignment, rotated, cut by the clipping rectangle, then joined
// with the opaque background.
void TMetafileCanvas::deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                                 const std::vector<int32_t>& dx)
{
    // The text's cell in device pixels (inclusive), from the font realised for it.
    const auto metrics = FontMetricsRegistry::get(selectedLogFont());
    const TTextMetric& tm = metrics->textMetric();
    // The width is the sum of the advances, not a measurement of the glyphs; summing in 64 bits
    // avoids overflow.
    int64_t width = 0;
    for (int32_t a : dx)
        width += a;
    const uint32_t align = deviceState().textAlign;
    double left = 0;
    // The horizontal alignment is a two-bit field (mask 6) and TA_CENTER contains the TA_RIGHT
    // bit, so the masked value is compared as a whole. Mask 24 below does the same for the
    // vertical alignment.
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
        // Escapement is in tenths of a degree. At 900 the cosine is 0 and the sine 1, so a corner
        // (px, py) lands at (x + py, y - px) and the text runs upwards.
        const double angle = selectedLogFont().Escapement * std::numbers::pi / 1800.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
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
        // Rounded outwards, so that partly covered pixels count.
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
    // The opaque background is painted even without any text, so the rectangle then forms the
    // bounds by itself.
    if ((options & ETO_OPAQUE) && rect && !rect->IsEmpty()) {
        const TRect fill{rect->Left, rect->Top, inner(rect->Right), inner(rect->Bottom)};
        box = box ? unite(*box, fill) : fill;
    }
    // Right below left means empty; it stays so when nothing visible is drawn.
    TRect bounds{0, 0, -1, -1};
    if (box) {
        bounds = clipped(*box);
        if (bounds.Right >= bounds.Left && bounds.Bottom >= bounds.Top)
            addBounds(bounds);
    }

    const U_RECTL rcl = rect ? rectl(*rect) : U_RECTL{0, 0, -1, -1};
    // libuemf wants an advances array even for an empty text.
    std::vector<uint32_t> advances(dx.begin(), dx.end());
    // Reserving leaves the size at 0 but gives data() storage to point to.
    advances.reserve(1);
    std::u16string units = text;
    char* emrtext = emrtext_set(U_POINTL{x, y}, static_cast<U_NUM_STR>(units.size()), 2, units.data(), options, rcl,
                                advances.data());
    if (!emrtext)
        throw Exception("Impossibile registrare il metafile");
    char* record = U_EMREXTTEXTOUTW_set(rectl(bounds), U_GM_COMPATIBLE, 0.0f, 0.0f, reinterpret_cast<PU_EMRTEXT>(emrtext));
    // The text block has been copied into the record and is freed before append, which may throw.
    std::free(emrtext);
    append(record);
}

void TMetafileCanvas::deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    std::vector<uint8_t> header = bitmap.DibHeader();
    std::vector<uint8_t> bits = bitmap.DibBits();
    // A mirrored destination has its edges swapped; the bounds are sorted, but the record keeps
    // the negative width or height.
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

void TMetafileCanvas::deviceSaveDC()
{
    append(U_EMRSAVEDC_set());
    // Each saved level is three entries in the order font, pen, brush; deviceRestoreDC indexes
    // them by that layout.
    savedSelections_.push_back(font_);
    savedSelections_.push_back(pen_);
    savedSelections_.push_back(brush_);
}

void TMetafileCanvas::deviceRestoreDC(int relative)
{
    append(U_EMRRESTOREDC_set(relative));
    const size_t levels = savedSelections_.size() / 3;
    // With two levels saved, -1 gives target 1: entries 3 to 5 are restored and the list is cut to
    // 3 entries, one level. With -2 the target is 0 and nothing stays saved.
    const size_t target = levels + relative;  // relative is negative and within range
    // The objects selected until now give way to the saved ones: they go
    // like any replaced object, once no saved state can name them.
    for (const Selection* slot : {&font_, &pen_, &brush_})
        deferredDeletes_.push_back(slot->handle);
    font_ = savedSelections_[target * 3];
    pen_ = savedSelections_[target * 3 + 1];
    brush_ = savedSelections_[target * 3 + 2];
    savedSelections_.resize(target * 3);
    // Once no level is left, the waiting objects can go, except those just selected again. These
    // are not lost: select releases them when they are replaced.
    if (savedSelections_.empty()) {
        std::vector<uint32_t> pending;
        pending.swap(deferredDeletes_);
        for (uint32_t handle : pending)
            if (handle != font_.handle && handle != pen_.handle && handle != brush_.handle)
                release(handle);
    }
}

void TMetafileCanvas::deviceIntersectClip(const TRect& r) { append(U_EMRINTERSECTCLIPRECT_set(rectl(r))); }

TRect TMetafileCanvas::deviceBounds() const { return {0, 0, ReferenceDevice.cx, ReferenceDevice.cy}; }

// Intersects an inclusive box with the exclusive clipping box: 50 to 150 against a clip of 0 to
// 100 gives 50 to 99. No overlap gives {0, 0, -1, -1}, and without a clip the box returns
// unchanged.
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
    if (r.Right < r.Left || r.Bottom < r.Top)
        return;
    // The first box is taken as it is, so the origin is not drawn into the bounds.
    bounds_ = bounds_ ? unite(*bounds_, r) : r;
}

// Finishes the stream once; later calls do nothing.
void TMetafileCanvas::Close()
{
    if (closed_)
        return;
    // Set before anything can throw, so the destructor does not run a failed Close again and add a
    // second end record.
    closed_ = true;

    // End of file: no palette.
    // type, size, palette entries, palette offset, size again
    const uint32_t eof[5] = {U_EMR_EOF, 20, 0, 16, 20};
    const auto* eofBytes = reinterpret_cast<const uint8_t*>(eof);
    bytes_.insert(bytes_.end(), eofBytes, eofBytes + sizeof eof);
    ++records_;

    const int32_t width = metafile_.Width();
    const int32_t height = metafile_.Height();
    const TRect bounds = bounds_ ? *bounds_ : TRect{0, 0, -1, -1};
    TRect frame;
    // The frame is in hundredths of a millimetre: at 96 pixels per inch, 192 pixels give 192 *
    // 2540 / 96 = 5080, or 50.8 mm. Without a given size, the painted bounds serve instead.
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
    if (h->emr.nSize != HeaderSize) {
        std::free(header);
        throw Exception("Impossibile registrare il metafile");
    }
    // The totals are taken after the end record was added, so they include it. The handle count is
    // one above the highest handle because index 0 counts too.
    h->nBytes = static_cast<uint32_t>(bytes_.size());
    h->nRecords = records_;
    h->nHandles = static_cast<uint16_t>(maxHandle_ + 1);
    std::memcpy(bytes_.data(), header, HeaderSize);
    std::free(header);

    // The bounds are inclusive, hence the + 1; with nothing painted, a missing size becomes 0.
    metafile_.SetEnhancedBytes(std::move(bytes_), width > 0 ? width : bounds.Right + 1,
                               height > 0 ? height : bounds.Bottom + 1);
    bytes_.clear();
}

} // namespace zn
