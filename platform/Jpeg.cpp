/*
 * Decodes a JPEG held in memory into an opaque bitmap, one scan line at a time. libjpeg reports
 * errors through callbacks, so onError stores the text and jumps back to the setjmp in DecodeJpeg,
 * which frees what was allocated and throws from there. TJPEGImage passes the decoded bitmap to
 * Keep together with the source bytes.
 */
#include "platform/Jpeg.h"

#include "platform/Exception.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace zn {

namespace {

// base has to stay the first member: onError receives a pointer to it and casts that to the whole
// structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    // libjpeg expects its error exit not to return. The message was written into DecodeJpeg's own
    // structure, so it is still there after the jump.
    std::longjmp(err->jump, 1);
}

// Warnings are silent, except a stream that ends early: that picture is damaged.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        onError(info);
}

} // namespace

TBitmap DecodeJpeg(std::span<const uint8_t> data)
{
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        throw Exception("Errore JPEG: non è un'immagine JPEG");
    if (data.size() > 0x7FFFFFFF)
        throw Exception("Errore JPEG: immagine troppo grande");

    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    // jpeg_std_error fills in the default callbacks, so the replacements must be set after it.
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    // Everything that lives across the jump is plain data or owned below.
    TBitmap* volatile result = nullptr;
    // Assigned after setjmp, these pointers would have indeterminate values after the jump if they
    // were not volatile.
    JSAMPLE* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete result;
        delete[] row;
        throw Exception(std::string("Errore JPEG: ") + err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Checked on the header alone, before decompression starts and the bitmap is allocated.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > TBitmap::MaxSide ||
        info.image_height > TBitmap::MaxSide ||
        static_cast<int64_t>(info.image_width) * info.image_height > TBitmap::MaxPixels) {
        jpeg_destroy_decompress(&info);
        throw Exception("Errore JPEG: dimensioni non ammesse");
    }
    // libjpeg turns YCCK into CMYK but not into RGB, so four-channel pictures are converted by
    // hand in the loop below.
    info.out_color_space = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const auto width = static_cast<int32_t>(info.output_width);
    const auto height = static_cast<int32_t>(info.output_height);
    const int channels = info.output_components;
    result = new TBitmap(width, height);
    row = new JSAMPLE[static_cast<size_t>(width) * channels];
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        // Taken before the read, which advances output_scanline.
        const int32_t y = static_cast<int32_t>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint32_t* line = result->ScanLine(y);
        for (int32_t x = 0; x < width; ++x) {
            const JSAMPLE* p = row + static_cast<size_t>(x) * channels;
            uint32_t r, g, b;
            if (channels == 4) {  // Adobe CMYK is stored inverted
                // With inverted inks 255 means no ink, so the product darkens by black: 200 with a
                // black value of 128 gives 200 * 128 / 255 = 100.
                r = p[0] * p[3] / 255;
                g = p[1] * p[3] / 255;
                b = p[2] * p[3] / 255;
            } else if (channels == 3) {
                r = p[0];
                g = p[1];
                b = p[2];
            } else {
                r = g = b = p[0];
            }
            line[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete[] row;
    TBitmap out = std::move(*result);
    delete result;
    return out;
}

void TJPEGImage::LoadFromBytes(std::span<const uint8_t> data)
{
    Keep(data, DecodeJpeg(data));
}

} // namespace zn
