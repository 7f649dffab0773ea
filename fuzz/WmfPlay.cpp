// A placeable Windows metafile played into an image.
#include "fuzz/FuzzTarget.h"

#include "platform/Wmf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zn::fuzz::RunOnImage([&](QPainter& painter, const QRectF& target) {
        zn::wmf::Play(painter, zn::fuzz::Bytes(data, size), target);
    });
}
