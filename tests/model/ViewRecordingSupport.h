#pragma once
// Draws onto a recording canvas and hands back the records with the device
// state each one was drawn in, to check what report objects put on a page.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/Metafile.h"

namespace zn::test {

struct DrawnRecord {
    uint32_t type = 0;
    std::vector<uint8_t> data; // the whole record
    emf::DcState state;        // the state before the record

    int32_t i32(size_t offset) const
    {
        int32_t v = 0;
        std::memcpy(&v, data.data() + offset, 4);
        return v;
    }
    uint32_t u32(size_t offset) const { return static_cast<uint32_t>(i32(offset)); }
    TRect rectAt(size_t offset) const { return {i32(offset), i32(offset + 4), i32(offset + 8), i32(offset + 12)}; }
    emf::Record record() const { return {type, {data.data(), data.size()}}; }
};

// The records of a page (header and EOF left out) that `draw` records.
template <typename Draw> std::vector<DrawnRecord> RecordDrawing(Draw&& draw)
{
    TMetafile metafile;
    metafile.SetWidth(794);
    metafile.SetHeight(1123);
    {
        TMetafileCanvas canvas(metafile);
        draw(canvas);
        canvas.Close();
    }
    std::vector<DrawnRecord> records;
    emf::Enumerate(metafile.Bytes(), [&records](const emf::Record& r, const emf::DcState& state) {
        if (r.type != emf::EMR_HEADER && r.type != emf::EMR_EOF)
            records.push_back({r.type, std::vector<uint8_t>(r.data.begin(), r.data.end()), state});
        return true;
    });
    return records;
}

inline std::vector<const DrawnRecord*> OfType(const std::vector<DrawnRecord>& records, uint32_t type)
{
    std::vector<const DrawnRecord*> found;
    for (const DrawnRecord& r : records)
        if (r.type == type)
            found.push_back(&r);
    return found;
}

// The record types in order, to check what comes before what.
inline std::vector<uint32_t> Types(const std::vector<DrawnRecord>& records)
{
    std::vector<uint32_t> types;
    for (const DrawnRecord& r : records)
        types.push_back(r.type);
    return types;
}

// EMR_STRETCHDIBITS: where the bitmap goes (x, y, x + cx, y + cy).
inline TRect StretchDest(const DrawnRecord& r)
{
    return {r.i32(24), r.i32(28), r.i32(24) + r.i32(72), r.i32(28) + r.i32(76)};
}

} // namespace zn::test
