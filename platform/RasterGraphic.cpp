/*
 * Hands the whole decoded bitmap to the canvas, and replaces file bytes and pixels together so
 * that they match.
 */
#include "platform/RasterGraphic.h"

#include "platform/Canvas.h"

namespace zn {

void TRasterGraphic::Draw(TCanvas& canvas, const TRect& dest) const
{
    canvas.DrawBitmap(dest, pixels_, {0, 0, pixels_.Width(), pixels_.Height()});
}

void TRasterGraphic::Keep(std::span<const uint8_t> data, TBitmap decoded)
{
    bytes_.assign(data.begin(), data.end());
    pixels_ = std::move(decoded);
}

} // namespace zn
