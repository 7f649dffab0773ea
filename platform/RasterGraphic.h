#pragma once
// A picture kept in its own file form (so that a report file saves the
// picture it read) and shown as the bitmap decoded from it: the base of
// icons and JPEG pictures.
#include "platform/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zn {

class TRasterGraphic : public TGraphic {
public:
    int32_t Width() const override { return pixels_.Width(); }
    int32_t Height() const override { return pixels_.Height(); }
    bool Empty() const override { return pixels_.Empty(); }
    // The file bytes as they were read.
    std::vector<uint8_t> SaveToBytes() const override { return bytes_; }
    void Draw(TCanvas& canvas, const TRect& dest) const override;
    const TBitmap& Bitmap() const { return pixels_; }

protected:
    // Keeps the file bytes and their decoded picture (after a decode that succeeded).
    void Keep(std::span<const uint8_t> data, TBitmap decoded);

private:
    std::vector<uint8_t> bytes_;
    TBitmap pixels_;
};

} // namespace zn
