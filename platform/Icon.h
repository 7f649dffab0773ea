#pragma once
// Icons: an icon file (directory of images), the largest image decoded
// with its transparency.
#include "platform/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zn {

class TIcon : public TGraphic {
public:
    int32_t Width() const override { return pixels_.Width(); }
    int32_t Height() const override { return pixels_.Height(); }
    bool Empty() const override { return pixels_.Empty(); }
    // An icon file: reserved 0, type 1, at least one entry; every entry's
    // offset and size are checked against the data.
    void LoadFromBytes(std::span<const uint8_t> data) override;
    std::vector<uint8_t> SaveToBytes() const override { return bytes_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
    void Draw(TCanvas& canvas, const TRect& dest) const override;
    const TBitmap& Bitmap() const { return pixels_; }

private:
    std::vector<uint8_t> bytes_;
    TBitmap pixels_;
};

} // namespace zn
