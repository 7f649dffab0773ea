/*
 * Keeps a picture as 32-bit pixels, alpha in the top byte, and converts it from and to Windows DIB
 * and BMP data. LoadFromBytes splits a BMP file into its header part and its pixel data and passes
 * both to FromDib, which checks sizes and formats before it allocates the picture and decodes the
 * rows. SaveToBytes builds a whole file, while DibHeader and DibBits give a matching header and
 * pixel block. Canvas creates a painter on first use, and painting is ended before the pixels are
 * replaced or destroyed.
 */
#include "platform/Bitmap.h"

#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/PainterCanvas.h"

#include <algorithm>
#include <cstring>

namespace zn {

namespace {

// Values of the header's compression field; FromDib refuses any value not listed here.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

using le::U16;
using le::U32;

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void wr16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void wr32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Being noreturn, it lets the checks that call it carry on without an else branch or a dummy
// value.
[[noreturn]] void bad(const std::string& why) { throw Exception("Bitmap non valida: " + why); }

// Extracts a channel through a mask and scales it to 8 bits.
struct Channel {
    // shift is the position of the mask's lowest set bit and bits the length of the run of ones
    // from there: 0x03E0 gives shift 5 and bits 5.
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        // A zero mask has no set bit for the loop below to find, and the shift would run past the
        // width of the type.
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        // The limit of 32 matters for masks that reach the top bit: 0xFF000000 stops at shift 24
        // and bits 8, before a shift by 32, which is undefined.
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    uint32_t get(uint32_t px) const
    {
        // A channel without a mask reads as 0.
        if (!mask || bits == 0)
            return 0;
        const uint32_t v = (px & mask) >> shift;
        // Wider channels keep their 8 highest bits: 1023 in 10 bits gives 1023 >> 2 = 255.
        if (bits >= 8)
            return v >> (bits - 8);
        const uint32_t maxv = (1u << bits) - 1;
        // Half the maximum is added to round to nearest. In 5 bits, 16 gives (4080 + 15) / 31 =
        // 132 and 31 gives 255, so full intensity stays full.
        return (v * 255 + maxv / 2) / maxv;
    }
};

// Expands RLE8/RLE4 data into one palette index per pixel (bottom-up rows).
std::vector<uint8_t> decodeRle(std::span<const uint8_t> src, int32_t width, int32_t height, bool four)
{
    // Starts filled with index 0, so pixels that a delta, a short line or truncated data leaves
    // out take the first palette entry.
    std::vector<uint8_t> out(static_cast<size_t>(width) * height, 0);
    int32_t x = 0;
    int32_t y = 0;
    size_t i = 0;
    auto put = [&](uint8_t index) {
        // Pixels beyond the row are dropped rather than wrapped into the next one; x still
        // advances, and only an end-of-line code sets it back to 0.
        if (x < width && y < height)
            out[static_cast<size_t>(y) * width + x] = index;
        ++x;
    };
    // Codes come in byte pairs, so a single byte left at the end is ignored.
    while (i + 1 < src.size() && y < height) {
        const uint8_t count = src[i];
        const uint8_t value = src[i + 1];
        i += 2;
        if (count > 0) {
            // In 4-bit data the two halves of the byte alternate, high half first: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            // Truncated data ends decoding without an error, and the pixels decoded so far are
            // kept.
            if (i + 1 >= src.size())
                break;
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {  // absolute run of `value` pixels
            // Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the step after the run rounds that
            // up to 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > src.size())
                break;
            for (int k = 0; k < value; ++k) {
                const uint8_t b = src[i + (four ? k / 2 : k)];
                put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            i += (bytes + 1) & ~size_t{1};  // runs are padded to 16 bits
        }
    }
    return out;
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t width, int32_t height) { SetSize(width, height); }

// The canvas is not copied, because it belongs to the other bitmap; the copy creates its own when
// first asked.
TBitmap::TBitmap(const TBitmap& other) : TGraphic(), width_(other.width_), height_(other.height_), pixels_(other.pixels_) {}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        // Painting has to end while the old pixel store still exists, since the assignments below
        // may reallocate it.
        detachCanvas();
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
    }
    return *this;
}

TBitmap::~TBitmap() { detachCanvas(); }

void TBitmap::detachCanvas()
{
    // Only the painting ends; the canvas object stays, so Canvas() keeps returning the same one.
    // The cast relies on CreateBitmapCanvas having made a TPainterCanvas.
    if (canvas_)
        static_cast<TPainterCanvas*>(canvas_.get())->endPainting();
}

void TBitmap::SetSize(int32_t width, int32_t height)
{
    width = std::max<int32_t>(width, 0);
    height = std::max<int32_t>(height, 0);
    // The product is formed in 64 bits so that it cannot overflow. The exception comes before any
    // change, so the bitmap keeps its old size and pixels.
    if (width > MaxSide || height > MaxSide || static_cast<int64_t>(width) * height > MaxPixels)
        throw Exception("Bitmap troppo grande");
    // An unchanged size leaves both the pixels and a running painter alone.
    if (width == width_ && height == height_)
        return;
    detachCanvas();
    // A second buffer is needed because the row length changes. New area is opaque white, and the
    // top left overlap is kept: going from 4 x 4 to 6 x 2 copies 2 rows of 4 pixels.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
    for (int32_t y = 0; y < std::min(height, height_); ++y)
        std::copy_n(pixels_.data() + static_cast<size_t>(y) * width_, std::min(width, width_),
                    pixels.data() + static_cast<size_t>(y) * width);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

TColor TBitmap::PixelColor(int32_t x, int32_t y) const
{
    const uint32_t p = Pixel(x, y);
    // Red sits in bits 16 to 23 of a pixel, and the alpha byte is dropped: 0xFFFF8000 gives red
    // 255, green 128, blue 0.
    return static_cast<TColor>(RGB(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)));
}

void TBitmap::SetPixelColor(int32_t x, int32_t y, TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    // The pixel always becomes opaque, whatever alpha it had before.
    SetPixel(x, y, 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb));
}

bool TBitmap::HasAlpha() const
{
    // One pixel that is not fully opaque is enough; an empty bitmap has no alpha.
    return std::any_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

TCanvas& TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = CreateBitmapCanvas(*this);
    return *canvas_;
}

void TBitmap::ReleaseCanvas() { detachCanvas(); }

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) const { canvas.DrawBitmap(dest, *this, {0, 0, width_, height_}); }

TBitmap TBitmap::FromDib(std::span<const uint8_t> info, std::span<const uint8_t> bits, bool useAlpha, int64_t maxPixels)
{
    // 12 bytes is the smallest header accepted, and the fixed reads of the short form below depend
    // on this test.
    if (info.size() < 12)
        bad("intestazione troppo corta");
    const uint32_t headerSize = U32(info, 0);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bpp = 0;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
    size_t paletteOffset = 0;
    size_t entrySize = 4;
    uint32_t masks[4] = {0, 0, 0, 0};
    // The short header has unsigned 16-bit dimensions, so it cannot describe a top-down picture,
    // and its palette entries are 3 bytes instead of 4.
    if (headerSize == 12) {
        width = U16(info, 4);
        height = U16(info, 6);
        bpp = U16(info, 10);
        paletteOffset = 12;
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= info.size()) {
        // The sign of both values is kept, since a negative height marks top-down rows; a negative
        // width is refused further down.
        width = static_cast<int32_t>(U32(info, 4));
        height = static_cast<int32_t>(U32(info, 8));
        bpp = U16(info, 14);
        compression = U32(info, 16);
        colorsUsed = U32(info, 32);
        paletteOffset = headerSize;
        if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
            const size_t count = compression == BI_ALPHABITFIELDS ? 4 : 3;
            // Headers of 52 bytes or more hold the colour masks themselves, with the alpha mask
            // present only from 56 bytes.
            if (headerSize >= 52) {
                for (size_t k = 0; k < 3; ++k)
                    masks[k] = U32(info, 40 + 4 * k);
                if (headerSize >= 56)
                    masks[3] = U32(info, 52);
            } else {
                if (info.size() < headerSize + 4 * count)
                    bad("maschere di colore mancanti");
                for (size_t k = 0; k < count; ++k)
                    masks[k] = U32(info, headerSize + 4 * k);
                // With a shorter header the masks lie between it and the palette, so the palette
                // starts that much later.
                paletteOffset += 4 * count;
            }
        }
    } else {
        bad("intestazione sconosciuta");
    }
    const bool topDown = height < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    if (topDown)
        height = -height;
    // Taking the smaller limit lets a caller tighten the pixel count but not raise it above
    // MaxPixels.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || width * height > std::min(MaxPixels, maxPixels))
        bad("dimensioni non ammesse");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        bad("profondità di colore non ammessa");
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if (compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS && !rle)
        bad("compressione non ammessa");
    if ((compression == BI_RLE8 && bpp != 8) || (compression == BI_RLE4 && bpp != 4) ||
        ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bpp != 16 && bpp != 32))
        bad("compressione e profondità incoerenti");

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const size_t maxEntries = size_t{1} << bpp;
        // A declared count larger than the depth allows is cut: 300 colours at 8 bits become 256.
        size_t entries = colorsUsed ? std::min<size_t>(colorsUsed, maxEntries) : maxEntries;
        const size_t available = info.size() > paletteOffset ? (info.size() - paletteOffset) / entrySize : 0;
        if (entries > available) {
            // A count stated in the header must be backed by data, while a count merely implied by
            // the depth may fall short.
            if (colorsUsed)
                bad("tavolozza troncata");
            entries = available;  // a short implicit palette: missing entries are black
        }
        // The table has its full size even when few entries are stored, so every index the pixel
        // data can hold stays within it.
        palette.assign(maxEntries, 0xFF000000u);
        for (size_t k = 0; k < entries; ++k) {
            const size_t o = paletteOffset + k * entrySize;
            // Entries are stored blue, green, red; a fourth byte, if there is one, is ignored and
            // the colour made opaque.
            palette[k] = 0xFF000000u | (static_cast<uint32_t>(info[o + 2]) << 16) | (static_cast<uint32_t>(info[o + 1]) << 8) |
                         info[o];
        }
    }

    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 4 words or 16
    // bytes.
    const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
    // The data must be able to hold the picture before anything is allocated:
    // rows of bits, or for run-length data a sane expansion of what is there.
    if (!rle && stride * static_cast<uint64_t>(h) > bits.size())
        bad("dati più corti delle dimensioni dichiarate");
    // Run-length data may expand to 1024 pixels per byte plus 1048576: 100 bytes allow 1150976
    // pixels. This bounds the memory a tiny input can claim.
    if (rle && static_cast<uint64_t>(w) * h > uint64_t{bits.size()} * 1024 + 1024 * 1024)
        bad("dati più corti delle dimensioni dichiarate");
    TBitmap result(w, h);
    if (rle) {
        const std::vector<uint8_t> indexes = decodeRle(bits, w, h, compression == BI_RLE4);
        for (int32_t row = 0; row < h; ++row) {
            uint32_t* line = result.ScanLine(topDown ? row : h - 1 - row);
            for (int32_t x = 0; x < w; ++x)
                line[x] = palette[indexes[static_cast<size_t>(row) * w + x]];
        }
        return result;
    }

    Channel red, green, blue, alpha;
    if (bpp == 16) {
        const bool fields = compression != BI_RGB;
        // Without masks of its own, 16-bit data is read as 5 bits per colour and has no alpha.
        red = Channel(fields ? masks[0] : 0x7C00);
        green = Channel(fields ? masks[1] : 0x03E0);
        blue = Channel(fields ? masks[2] : 0x001F);
        alpha = Channel(fields ? masks[3] : 0);
    } else if (bpp == 32) {
        const bool fields = compression != BI_RGB;
        red = Channel(fields ? masks[0] : 0x00FF0000);
        green = Channel(fields ? masks[1] : 0x0000FF00);
        blue = Channel(fields ? masks[2] : 0x000000FF);
        // The default top byte counts as alpha only when useAlpha is set. A file with colour masks
        // but no alpha mask leaves this mask 0, and its pixels stay opaque.
        alpha = Channel(fields ? masks[3] : 0xFF000000u);
    }

    for (int32_t row = 0; row < h; ++row) {
        // The size check above guarantees that the whole row lies within `bits`.
        const uint8_t* src = bits.data() + stride * static_cast<uint64_t>(row);
        uint32_t* line = result.ScanLine(topDown ? row : h - 1 - row);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t px = 0xFF000000u;
            switch (bpp) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
            case 1: px = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: px = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)]; break;
            case 8: px = palette[src[x]]; break;
            case 16: {
                const uint32_t v = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                px = 0xFF000000u | (red.get(v) << 16) | (green.get(v) << 8) | blue.get(v);
                // The opaque alpha set just before is replaced only when the caller asked for
                // alpha and the format has a mask for it.
                if (useAlpha && alpha.mask)
                    px = (px & 0x00FFFFFF) | (alpha.get(v) << 24);
                break;
            }
            case 24:
                px = 0xFF000000u | (static_cast<uint32_t>(src[3 * x + 2]) << 16) | (static_cast<uint32_t>(src[3 * x + 1]) << 8) |
                     src[3 * x];
                break;
            case 32: {
                const uint32_t v = static_cast<uint32_t>(src[4 * x]) | (static_cast<uint32_t>(src[4 * x + 1]) << 8) |
                                   (static_cast<uint32_t>(src[4 * x + 2]) << 16) | (static_cast<uint32_t>(src[4 * x + 3]) << 24);
                px = 0xFF000000u | (red.get(v) << 16) | (green.get(v) << 8) | blue.get(v);
                if (useAlpha && alpha.mask)
                    px = (px & 0x00FFFFFF) | (alpha.get(v) << 24);
                break;
            }
            default: break;
            }
            line[x] = px;
        }
    }
    return result;
}

void TBitmap::LoadFromBytes(std::span<const uint8_t> data)
{
    // 14 bytes of file header plus the smallest picture header of 12; the reads below rely on both
    // being there.
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        bad("manca l'intestazione BM");
    const std::span<const uint8_t> info = data.subspan(14);
    const uint32_t headerSize = U32(info, 0);
    if (headerSize > info.size())
        bad("intestazione troncata");
    const uint32_t offBits = U32(data, 10);
    std::span<const uint8_t> bits;
    // The pixel data may start neither inside the headers nor beyond the end of the file; starting
    // exactly at the end passes here and leaves FromDib an empty block.
    if (offBits >= 14 + headerSize && offBits <= data.size()) {
        bits = data.subspan(offBits);
    } else {
        bad("posizione dei dati fuori dal file");
    }
    // The part between file header and pixel data holds the picture header with any masks and
    // palette. FromDib builds a separate bitmap, so if it throws, this one keeps its picture.
    // Alpha in the file is not used.
    const std::span<const uint8_t> infoPart = data.subspan(14, offBits - 14);
    *this = FromDib(infoPart, bits, false);
}

std::vector<uint8_t> TBitmap::DibHeader() const
{
    std::vector<uint8_t> v;
    v.reserve(40);
    wr32(v, 40);
    wr32(v, static_cast<uint32_t>(width_));
    // The positive height declares bottom-up rows, which is the order DibBits writes.
    wr32(v, static_cast<uint32_t>(height_));
    wr16(v, 1);
    wr16(v, 32);
    wr32(v, BI_RGB);
    wr32(v, static_cast<uint32_t>(width_) * height_ * 4);
    wr32(v, 3780);  // 96 dpi in pixels per metre
    wr32(v, 3780);
    wr32(v, 0);
    wr32(v, 0);
    return v;
}

std::vector<uint8_t> TBitmap::DibBits() const
{
    std::vector<uint8_t> v(static_cast<size_t>(width_) * height_ * 4);
    uint8_t* out = v.data();
    for (int32_t row = height_ - 1; row >= 0; --row) {
        // Four bytes per pixel always end on a 4-byte boundary, so rows need no padding.
        std::memcpy(out, ScanLine(row), static_cast<size_t>(width_) * 4);
        out += static_cast<size_t>(width_) * 4;
    }
    return v;
}

std::vector<uint8_t> TBitmap::SaveToBytes() const
{
    const bool alpha = HasAlpha();
    // An opaque picture is written without its alpha byte, which saves a quarter of the pixel data
    // before padding.
    const uint32_t bpp = alpha ? 32 : 24;
    const uint32_t stride = ((static_cast<uint32_t>(width_) * bpp + 31) / 32) * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height_);
    std::vector<uint8_t> v;
    v.reserve(54 + imageSize);
    v.push_back('B');
    v.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte picture header. It appears again as the
    // offset of the pixel data, because no palette or masks follow.
    wr32(v, 54 + imageSize);
    wr32(v, 0);
    wr32(v, 54);
    wr32(v, 40);
    wr32(v, static_cast<uint32_t>(width_));
    wr32(v, static_cast<uint32_t>(height_));
    wr16(v, 1);
    wr16(v, static_cast<uint16_t>(bpp));
    wr32(v, BI_RGB);
    wr32(v, imageSize);
    wr32(v, 3780);
    wr32(v, 3780);
    wr32(v, 0);
    wr32(v, 0);
    for (int32_t row = height_ - 1; row >= 0; --row) {
        const uint32_t* line = ScanLine(row);
        const size_t start = v.size();
        for (int32_t x = 0; x < width_; ++x) {
            v.push_back(static_cast<uint8_t>(line[x]));
            v.push_back(static_cast<uint8_t>(line[x] >> 8));
            v.push_back(static_cast<uint8_t>(line[x] >> 16));
            if (alpha)
                v.push_back(static_cast<uint8_t>(line[x] >> 24));
        }
        // Fills the row up to the stride: 3 pixels of 24 bits take 9 bytes and get 3 zeros, making
        // 12.
        while (v.size() - start < stride)
            v.push_back(0);
    }
    return v;
}

// A size of 2 puts `even` at (0,0) and (1,1) and `odd` at the other two pixels. A size of zero or
// less gives an empty bitmap, and the loops do not run.
std::shared_ptr<TBitmap> MakeCheckerBitmap(TColor even, TColor odd, int32_t size)
{
    auto bitmap = std::make_shared<TBitmap>(size, size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            bitmap->SetPixelColor(x, y, ((x + y) % 2 == 0) ? even : odd);
    return bitmap;
}

} // namespace zn
