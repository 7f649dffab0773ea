/*
 * Turns raw picture bytes into a metafile object that can be measured, drawn, copied and saved.
 * Loading looks at the first bytes to choose between the enhanced and the placeable reader, keeps
 * only the bytes that belong to the metafile, and derives pixel size and frame from its header.
 * Drawing passes the whole object to the canvas, and saving writes the kept bytes unchanged.
 */
#include "platform/Metafile.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/Rounding.h"
#include "platform/Stream.h"
#include "platform/Wmf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zn {

size_t TMetafile::LoadFromPrefix(std::span<const uint8_t> data)
{
    if (data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0) {
        const emf::Header header = emf::ReadHeader(data);
        bytes_.assign(data.begin(), data.begin() + header.bytes);
        enhanced_ = true;
        frame_ = header.frame;
        // Computed in 64 bits: a damaged frame must not overflow.
        const int64_t w = (std::abs(int64_t{frame_.Right} - frame_.Left) * ScreenPixelsPerInch + 1270) / 2540;
        // Adding 1270, half of 2540, rounds to the nearest pixel: a frame 2540 hundredths of a
        // millimetre high gives 96 pixels.
        const int64_t h = (std::abs(int64_t{frame_.Bottom} - frame_.Top) * ScreenPixelsPerInch + 1270) / 2540;
        // The cap comes before the cast, so the narrowed value always fits 32 bits.
        width_ = static_cast<int32_t>(std::min<int64_t>(w, TBitmap::MaxSide * int64_t{16}));
        height_ = static_cast<int32_t>(std::min<int64_t>(h, TBitmap::MaxSide * int64_t{16}));
        return header.bytes;
    }
    const wmf::Placeable placeable = wmf::ReadPlaceable(data);
    bytes_.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(placeable.totalBytes));
    enhanced_ = false;
    width_ = placeable.widthPixels;
    height_ = placeable.heightPixels;
    frame_ = {0, 0, MulDiv(width_, 2540, ScreenPixelsPerInch), MulDiv(height_, 2540, ScreenPixelsPerInch)};
    return placeable.totalBytes;
}

void TMetafile::LoadFromBytes(std::span<const uint8_t> data) { LoadFromPrefix(data); }

void TMetafile::SetEnhancedBytes(std::vector<uint8_t> bytes, int32_t width, int32_t height)
{
    // The header is read before any field changes, so an exception here leaves the earlier picture
    // whole.
    const emf::Header header = emf::ReadHeader(bytes);
    bytes_ = std::move(bytes);
    enhanced_ = true;
    frame_ = header.frame;
    width_ = width;
    height_ = height;
}

void TMetafile::Clear()
{
    bytes_.clear();
    enhanced_ = true;
    width_ = 0;
    height_ = 0;
    frame_ = {};
}

void TMetafile::Draw(TCanvas& canvas, const TRect& dest) const { canvas.DrawMetafile(dest, *this); }

void TMetafile::SaveToFile(const std::string& path) const
{
    // Held in an optional so that opening and writing can fail in separate try blocks, each with
    // its own message.
    std::optional<SafeFileWriter> writer;
    try {
        writer.emplace(path);
    } catch (const Exception&) {
        throw Exception("Impossibile creare il file " + path);
    }
    try {
        writer->Stream().WriteBuffer(bytes_.data(), static_cast<int64_t>(bytes_.size()));
        writer->Commit();
    } catch (const Exception&) {
        throw Exception("Impossibile scrivere il file " + path);
    }
}

} // namespace zn
