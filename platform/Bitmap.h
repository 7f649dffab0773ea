#pragma once
// A device-independent bitmap: 32-bit pixels 0xAARRGGBB, top row first,
// with a canvas of its own, BMP file reading and writing, and the DIB form
// that metafile bitmap records carry.
#include "platform/Graphic.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zn {

class TCanvas;

class TBitmap : public TGraphic {
public:
    // Decoders refuse pictures beyond these before they allocate.
    static constexpr int32_t MaxSide = 32767;
    static constexpr int64_t MaxPixels = int64_t{64} * 1024 * 1024;
    // Pattern brushes of a metafile: each one at most MaxPatternPixels, and
    // all that one playback makes together at most MaxPatternBudget, so
    // that a small damaged file cannot make a huge number of huge brushes.
    static constexpr int64_t MaxPatternPixels = int64_t{1024} * 1024;
    static constexpr int64_t MaxPatternBudget = 16 * MaxPatternPixels;

    TBitmap();
    // A white, opaque bitmap of that size.
    TBitmap(int32_t width, int32_t height);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }
    // New pixels are white; the kept ones stay where they were.
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width) { SetSize(width, height_); }
    void SetHeight(int32_t height) { SetSize(width_, height); }

    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int32_t x, int32_t y, uint32_t argb) { pixels_[static_cast<size_t>(y) * width_ + x] = argb; }
    // The colour of a pixel as a COLORREF (alpha dropped).
    TColor PixelColor(int32_t x, int32_t y) const;
    void SetPixelColor(int32_t x, int32_t y, TColor color);
    uint32_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Bits() { return pixels_.data(); }
    const uint32_t* Bits() const { return pixels_.data(); }
    // Some pixel is not fully opaque (icons, 32-bit pictures with alpha).
    bool HasAlpha() const;

    // Drawing into the pixels; the same canvas object for the bitmap's whole
    // life. ReleaseCanvas ends the painting so that the pixels are final.
    TCanvas& Canvas();
    void ReleaseCanvas();

    // A BMP file (BITMAPFILEHEADER, header, palette, bits).
    void LoadFromBytes(std::span<const uint8_t> data) override;
    std::vector<uint8_t> SaveToBytes() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    void Draw(TCanvas& canvas, const TRect& dest) const override;

    // A DIB: info holds the BITMAPINFO (header and colour table), bits the
    // pixel rows as the header lays them out. Throws zn::Exception when the
    // header is not one of the known ones or the bits are shorter than the
    // header says, or it has more than maxPixels pixels (refused before
    // anything is allocated). useAlpha keeps the fourth byte of 32-bit pixels.
    static TBitmap FromDib(std::span<const uint8_t> info, std::span<const uint8_t> bits, bool useAlpha = false,
                           int64_t maxPixels = MaxPixels);
    // A 40-byte BITMAPINFOHEADER followed by bottom-up 32-bit BI_RGB rows.
    std::vector<uint8_t> DibHeader() const;
    std::vector<uint8_t> DibBits() const;

private:
    void detachCanvas();

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
    std::unique_ptr<TCanvas> canvas_;
};

// The pixels that the pattern brushes of one metafile playback may still take.
class TPatternBudget {
public:
    // The most pixels the next pattern may have.
    int64_t Allowed() const { return std::min(TBitmap::MaxPatternPixels, TBitmap::MaxPatternBudget - used_); }
    void Take(const TBitmap& pattern) { used_ += int64_t{pattern.Width()} * pattern.Height(); }

private:
    int64_t used_ = 0;
};

// An 8 x 8 (or size x size) pattern: even where x + y is even, odd elsewhere.
std::shared_ptr<TBitmap> MakeCheckerBitmap(TColor even = clWhite, TColor odd = clSilver, int32_t size = 8);

} // namespace zn
