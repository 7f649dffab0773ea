#pragma once
// JPEG pictures: JFIF data decoded from memory by libjpeg. libjpeg's
// errors (and a stream that ends before the picture does) become
// zn::Exception; nothing here ends the program.
#include "platform/RasterGraphic.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zn {

TBitmap DecodeJpeg(std::span<const uint8_t> data);

class TJPEGImage : public TRasterGraphic {
public:
    void LoadFromBytes(std::span<const uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
};

} // namespace zn
