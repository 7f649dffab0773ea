// JPEG data decoded as a picture object loads it.
#include "fuzz/FuzzTarget.h"

#include "platform/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zn::fuzz::RunLoadPicture<zn::TJPEGImage>(data, size);
}
