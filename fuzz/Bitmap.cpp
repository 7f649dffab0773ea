// A BMP file decoded as a picture object loads it.
#include "fuzz/FuzzTarget.h"

#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zn::fuzz::RunLoadPicture<zn::TBitmap>(data, size);
}
