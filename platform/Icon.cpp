/*
 * Picks the largest picture listed in an icon directory and turns it into a bitmap with
 * transparency. LoadFromBytes checks the directory, ranks the entries whose data lies inside the
 * buffer and hands the winner's bytes to decodeImage, which takes a PNG or a DIB. For a DIB the
 * colour rows are decoded first and the transparency is settled afterwards: from the pixels' own
 * alpha, else from the 1-bit mask, else as fully opaque. Keep runs after decoding has succeeded,
 * because a failure on the way throws.
 */
#include "platform/Icon.h"

#include "platform/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/PainterCanvas.h"

#include <QImage>

namespace zn {

namespace {

using le::U16;
using le::U32;

[[noreturn]] void bad(const std::string& why) { throw Exception("Icona non valida: " + why); }

// One icon image: a PNG, or a DIB whose height counts the colour rows and
// the rows of the transparency mask below them.
TBitmap decodeImage(std::span<const uint8_t> image)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (image.size() >= 8 && std::equal(png, png + 8, image.begin())) {
        QImage decoded;
        if (!decoded.loadFromData(image.data(), static_cast<int>(image.size()), "PNG"))
            bad("immagine PNG danneggiata");
        if (static_cast<int64_t>(decoded.width()) * decoded.height() > TBitmap::MaxPixels)
            bad("dimensioni non ammesse");
        return ImageToBitmap(decoded);
    }
    // The fixed fields read below reach up to byte 35, so this length check has to come before
    // them.
    if (image.size() < 40)
        bad("immagine troncata");
    const uint32_t headerSize = U32(image, 0);
    if (headerSize < 40 || headerSize > image.size())
        bad("intestazione sconosciuta");
    const int32_t width = static_cast<int32_t>(U32(image, 4));
    const int32_t doubled = static_cast<int32_t>(U32(image, 8));
    const uint16_t bpp = U16(image, 14);
    const uint32_t used = U32(image, 32);
    // Both sizes are read as signed, so a negative height is refused here too. A doubled height of
    // 1 would halve to no rows at all.
    if (width <= 0 || doubled <= 1 || width > 4096 || doubled > 8192)
        bad("dimensioni non ammesse");
    const int32_t height = doubled / 2;
    // Palette entries take 4 bytes. A count of 0 means the full palette, so 4 bits per pixel gives
    // 16 * 4 = 64 bytes; a count of 1000 at 8 bits is cut to 256 entries.
    const size_t colors = bpp <= 8 ? (used ? std::min<uint32_t>(used, 1u << bpp) : (1u << bpp)) * 4 : 0;
    if (headerSize + colors > image.size())
        bad("tavolozza troncata");
    // The colour part as a DIB of its own height.
    std::vector<uint8_t> info(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(headerSize + colors));
    // The copied header still holds the doubled height, such as 64 for a 32-row icon. Left so, the
    // mask rows would be taken for colour rows.
    info[8] = static_cast<uint8_t>(height);
    info[9] = static_cast<uint8_t>(height >> 8);
    info[10] = static_cast<uint8_t>(height >> 16);
    info[11] = static_cast<uint8_t>(height >> 24);
    const std::span<const uint8_t> bits = image.subspan(headerSize + colors);
    TBitmap result = TBitmap::FromDib(info, bits, bpp == 32);
    if (bpp == 32) {
        // Alpha of 0 everywhere means the mask decides.
        bool anyAlpha = false;
        for (int32_t y = 0; y < height && !anyAlpha; ++y)
            for (int32_t x = 0; x < width; ++x)
                if ((result.Pixel(x, y) >> 24) != 0) {
                    anyAlpha = true;
                    break;
                }
        if (anyAlpha)
            return result;
    }
    // Rows are padded to 4 bytes: at width 17 and 4 bits per pixel, (68 + 31) / 32 * 4 = 12 bytes
    // of colour, and (17 + 31) / 32 * 4 = 4 bytes of mask.
    const uint64_t colorStride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    const uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    const uint64_t maskOffset = colorStride * height;
    if (maskOffset + maskStride * height <= bits.size()) {
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* mask = bits.data() + maskOffset + maskStride * row;
            // Mask rows are stored bottom up, so row 0 belongs to the last scan line.
            uint32_t* line = result.ScanLine(height - 1 - row);
            for (int32_t x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1.
                const bool transparent = (mask[x >> 3] >> (7 - (x & 7))) & 1;
                line[x] = transparent ? 0x00000000u : (line[x] | 0xFF000000u);
            }
        }
    } else {
        // The data ends before a complete mask, so the picture is kept and made opaque.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                result.SetPixel(x, y, result.Pixel(x, y) | 0xFF000000u);
    }
    return result;
}

} // namespace

void TIcon::LoadFromBytes(std::span<const uint8_t> data)
{
    if (data.size() < 6 || U16(data, 0) != 0 || U16(data, 2) != 1)
        bad("manca l'intestazione");
    const size_t count = U16(data, 4);
    if (count == 0 || 6 + count * 16 > data.size())
        bad("elenco delle immagini troncato");
    // The largest image, the deepest one among equals.
    size_t best = count;
    uint64_t bestArea = 0;
    uint32_t bestDepth = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + i * 16;
        // A single byte cannot hold 256, so the directory writes that size as 0.
        const uint32_t w = data[e] ? data[e] : 256;
        const uint32_t h = data[e + 1] ? data[e + 1] : 256;
        const uint32_t depth = U16(data, e + 6);
        const uint32_t size = U32(data, e + 8);
        const uint32_t offset = U32(data, e + 12);
        // Subtracting avoids the 32-bit sum of offset and size, which could wrap; the offset test
        // must come first to keep the difference from going below zero. A bad entry is skipped, so
        // the others still count.
        if (size == 0 || offset > data.size() || size > data.size() - offset)
            continue;
        const uint64_t area = uint64_t{w} * h;
        // best == count means nothing is chosen yet. Of two 32x32 entries, 32 bits beats 8; on a
        // full tie the earlier one stays.
        if (best == count || area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = i;
            bestArea = area;
            bestDepth = depth;
        }
    }
    if (best == count)
        bad("nessuna immagine entro i dati");
    const size_t e = 6 + best * 16;
    Keep(data, decodeImage(data.subspan(U32(data, e + 12), U32(data, e + 8))));
}

} // namespace zn
