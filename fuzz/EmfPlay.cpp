// An enhanced metafile played into an image, as the preview and the
// printer play a page.
#include "fuzz/FuzzTarget.h"

#include "platform/EmfPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zn::fuzz::RunOnImage([&](QPainter& painter, const QRectF& target) {
        zn::EmfPlayer::play(painter, zn::fuzz::Bytes(data, size), target);
    });
}
