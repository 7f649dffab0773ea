#pragma once
// JPEG pictures: JFIF data decoded from memory by libjpeg. libjpeg's
// errors (and a stream that ends before the picture does) become
// zn::Exception; nothing here ends the program.
#include "platform/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zn {

TBitmap DecodeJpeg(std::span<const uint8_t> data);

class TJPEGImage : public TGraphic {
public:
    int32_t Width() const override { return pixels_.Width(); }
    int32_t Height() const override { return pixels_.Height(); }
    bool Empty() const override { return pixels_.Empty(); }
    void LoadFromBytes(std::span<const uint8_t> data) override;
    // The JFIF data as it was read.
    std::vector<uint8_t> SaveToBytes() const override { return bytes_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    void Draw(TCanvas& canvas, const TRect& dest) const override;
    const TBitmap& Bitmap() const { return pixels_; }

private:
    std::vector<uint8_t> bytes_;
    TBitmap pixels_;
};

} // namespace zn
