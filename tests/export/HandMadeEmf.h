#pragma once
// Enhanced metafiles put together field by field from the record layouts
// of the EMF format (little-endian), independent of the program's own
// recorder: the header, logical fonts, object selection, text colour, both
// kinds of text records and the closing record.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zn::handmade {

class EmfBuilder {
public:
    EmfBuilder()
    {
        // EMR_HEADER, 108 bytes: bounds, frame (0.01 mm; 210 x 297 mm),
        // " EMF", version 1.0, total bytes and record count (patched in
        // Bytes), handles, no description or palette, a 1920 x 1440 pixel
        // device of 508 x 381 mm, no pixel format, no OpenGL, micrometres.
        U32(1);
        U32(108);
        Rect(0, 0, 793, 1122);
        Rect(0, 0, 20999, 29699);
        U32(0x464D4520);
        U32(0x10000);
        U32(0); // nBytes
        U32(0); // nRecords
        U16(4); // nHandles
        U16(0);
        U32(0);
        U32(0);
        U32(0);
        U32(1920);
        U32(1440);
        U32(508);
        U32(381);
        U32(0);
        U32(0);
        U32(0);
        U32(508000);
        U32(381000);
        ++records_;
    }

    // EMR_EXTCREATEFONTINDIRECTW with a bare LOGFONTW (92 bytes; the record 104).
    void Font(uint32_t handle, int32_t height, int32_t weight, uint8_t italic, uint8_t underline,
              const std::u16string& face)
    {
        Begin(82);
        U32(handle);
        I32(height);
        I32(0);      // width
        I32(0);      // escapement
        I32(0);      // orientation
        I32(weight);
        U8(italic);
        U8(underline);
        U8(0);       // strike-out
        U8(0);       // ANSI charset
        U8(0);
        U8(0);
        U8(0);
        U8(0);
        for (size_t i = 0; i < 32; ++i)
            U16(i < face.size() ? static_cast<uint16_t>(face[i]) : 0);
        End();
    }

    void Select(uint32_t handle)
    {
        Begin(37);
        U32(handle);
        End();
    }

    void TextColor(uint32_t rgb)
    {
        Begin(24);
        U32(rgb);
        End();
    }

    // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the text part:
    // reference point, count, string offset, options, rectangle, advances
    // offset; the string at byte 76, the advances after it.
    void TextW(int32_t x, int32_t y, const std::u16string& text)
    {
        Begin(84);
        TextFields(x, y, static_cast<uint32_t>(text.size()), (text.size() * 2 + 3) / 4 * 4);
        for (char16_t unit : text)
            U16(static_cast<uint16_t>(unit));
        Align();
        Advances(text.size());
        End();
    }

    // EMR_EXTTEXTOUTA: the same with 8-bit characters.
    void TextA(int32_t x, int32_t y, const std::string& bytes)
    {
        Begin(83);
        TextFields(x, y, static_cast<uint32_t>(bytes.size()), (bytes.size() + 3) / 4 * 4);
        for (char c : bytes)
            U8(static_cast<uint8_t>(c));
        Align();
        Advances(bytes.size());
        End();
    }

    // EMR_EOF, then the header's totals; the finished bytes.
    std::vector<uint8_t> Bytes()
    {
        Begin(14);
        U32(0);
        U32(16);
        U32(20);
        End();
        std::vector<uint8_t> out = bytes_;
        Patch(out, 48, static_cast<uint32_t>(out.size()));
        Patch(out, 52, records_);
        return out;
    }

private:
    void TextFields(int32_t x, int32_t y, uint32_t chars, size_t stringBytes)
    {
        Rect(x, y, x + 50, y + 15); // bounds (not used by the export)
        U32(1);                     // GM_COMPATIBLE
        U32(0);                     // exScale
        U32(0);                     // eyScale
        I32(x);
        I32(y);
        U32(chars);
        U32(76);                    // offString
        U32(0);                     // options
        Rect(0, 0, 0, 0);
        U32(static_cast<uint32_t>(76 + stringBytes)); // offDx
    }
    void Advances(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            I32(7);
    }
    void Begin(uint32_t type)
    {
        start_ = bytes_.size();
        U32(type);
        U32(0);
    }
    void End()
    {
        Patch(bytes_, start_ + 4, static_cast<uint32_t>(bytes_.size() - start_));
        ++records_;
    }
    void Align()
    {
        while (bytes_.size() % 4 != 0)
            U8(0);
    }
    static void Patch(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
    }
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Rect(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        I32(l);
        I32(t);
        I32(r);
        I32(b);
    }

    std::vector<uint8_t> bytes_;
    size_t start_ = 0;
    uint32_t records_ = 0;
};

} // namespace zn::handmade
