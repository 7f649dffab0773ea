#pragma once
// Helpers of the metafile tests: a page recorded by a drawing function, the
// records of EMF bytes walked with plain offsets (not with the program's own
// reader), little-endian fields, and metafile fixtures written by hand as
// 16-bit words or spliced from records.
#include "platform/EmfRecorder.h"
#include "platform/Metafile.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace zn::emftest {

// A page of width x height pixels with what draw puts on its canvas.
inline TMetafile RecordPage(int32_t width, int32_t height, const std::function<void(TMetafileCanvas&)>& draw)
{
    TMetafile metafile;
    metafile.SetWidth(width);
    metafile.SetHeight(height);
    {
        TMetafileCanvas canvas(metafile);
        draw(canvas);
    }
    return metafile;
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t off)
{
    uint32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
inline int32_t I32(const std::vector<uint8_t>& b, size_t off) { return static_cast<int32_t>(U32(b, off)); }
inline uint16_t U16(const std::vector<uint8_t>& b, size_t off)
{
    uint16_t v;
    std::memcpy(&v, b.data() + off, 2);
    return v;
}
inline void Put32(std::vector<uint8_t>& b, size_t off, uint32_t v) { std::memcpy(b.data() + off, &v, 4); }

struct RecordAt {
    uint32_t type;
    uint32_t size;
    size_t offset;
};

// The records as their size fields chain them, up to a size below 8.
inline std::vector<RecordAt> Records(const std::vector<uint8_t>& b)
{
    std::vector<RecordAt> out;
    size_t pos = 0;
    while (pos + 8 <= b.size()) {
        const RecordAt r{U32(b, pos), U32(b, pos + 4), pos};
        out.push_back(r);
        if (r.size < 8)
            break;
        pos += r.size;
    }
    return out;
}

// A record of the given type: its size field, then the 32-bit fields.
inline std::vector<uint8_t> MakeRecord(uint32_t type, std::vector<uint32_t> fields)
{
    std::vector<uint8_t> r(8 + 4 * fields.size());
    Put32(r, 0, type);
    Put32(r, 4, static_cast<uint32_t>(r.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        Put32(r, 8 + 4 * i, fields[i]);
    return r;
}

// EMF bytes with records put in before the closing EOF record; the header's
// byte and record counts follow.
inline std::vector<uint8_t> WithRecords(std::vector<uint8_t> emf, const std::vector<std::vector<uint8_t>>& records)
{
    const size_t eof = Records(emf).back().offset;
    std::vector<uint8_t> inserted;
    for (const auto& r : records)
        inserted.insert(inserted.end(), r.begin(), r.end());
    emf.insert(emf.begin() + static_cast<std::ptrdiff_t>(eof), inserted.begin(), inserted.end());
    Put32(emf, 48, static_cast<uint32_t>(emf.size()));
    Put32(emf, 52, U32(emf, 52) + static_cast<uint32_t>(records.size()));
    return emf;
}

// 16-bit words as little-endian bytes (WMF fixtures).
inline std::vector<uint8_t> FromWords(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(words.size() * 2);
    for (uint16_t v : words) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
}

} // namespace zn::emftest
