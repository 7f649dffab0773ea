#pragma once
// Icons: an icon file (directory of images), the largest image decoded
// with its transparency.
#include "platform/RasterGraphic.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zn {

class TIcon : public TRasterGraphic {
public:
    // An icon file: reserved 0, type 1, at least one entry; every entry's
    // offset and size are checked against the data.
    void LoadFromBytes(std::span<const uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
};

} // namespace zn
