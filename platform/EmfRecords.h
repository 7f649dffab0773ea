#pragma once
// Reading enhanced metafiles: the header, a record walk that checks every
// size before use, the fields of each record type checked against the
// record, the text of text records, and the device-context state that the
// records build up (objects, colours, modes, transforms, clipping, saved
// states), for the player, the export and the search.
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zn::emf {

enum : uint32_t {
    EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPPERFLAGS = 16, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
    EMR_SETMETARGN = 28, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44,
    EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_BEGINPATH = 59, EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67, EMR_ABORTPATH = 68, EMR_GDICOMMENT = 70, EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_MASKBLT = 78, EMR_PLGBLT = 79,
    EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95, EMR_POLYTEXTOUTA = 96, EMR_POLYTEXTOUTW = 97,
};

// Stock objects (SelectObject with the high bit set).
constexpr uint32_t STOCK_OBJECT = 0x80000000u;

// One record: its bytes, the whole record from its type field on.
struct Record {
    uint32_t type = 0;
    std::span<const uint8_t> data;
    // Its place in the metafile: 0 for the header, one more for every
    // record after it, records that are not sound included, so that the
    // player and an enumeration number the records of a page alike.
    uint32_t number = 0;

    size_t size() const { return data.size(); }
    bool fits(uint64_t offset, uint64_t length) const { return offset <= data.size() && length <= data.size() - offset; }
    uint32_t u32(size_t off) const
    {
        uint32_t v;
        std::memcpy(&v, data.data() + off, 4);
        return v;
    }
    int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
    uint16_t u16(size_t off) const
    {
        uint16_t v;
        std::memcpy(&v, data.data() + off, 2);
        return v;
    }
    int16_t i16(size_t off) const { return static_cast<int16_t>(u16(off)); }
    float f32(size_t off) const
    {
        float v;
        std::memcpy(&v, data.data() + off, 4);
        return v;
    }
    // Bytes 8 to 23 as a rectangle (the bounds of most drawing records).
    TRect rectAt(size_t off) const { return {i32(off), i32(off + 4), i32(off + 8), i32(off + 12)}; }
};

struct Header {
    TRect bounds;       // device pixels, inclusive
    TRect frame;        // hundredths of a millimetre, inclusive
    uint32_t version = 0;
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 0;
    uint32_t headerSize = 0;
    TSize device;       // reference device, pixels
    TSize millimeters;  // reference device, millimetres
};

// Reads and checks the header (type 1, " EMF" at byte 40, a size that fits
// the data). Raises zn::Exception for data that is not a usable EMF.
Header ReadHeader(std::span<const uint8_t> data);

// Walks the records within the header's total size. A record whose size is
// 0, not a multiple of 4, smaller than 8 or beyond the end stops the walk
// (damaged()); the walk also ends after EMR_EOF.
class RecordReader {
public:
    explicit RecordReader(std::span<const uint8_t> emf);
    bool next(Record& record);
    bool damaged() const { return damaged_; }
    const Header& header() const { return header_; }

private:
    std::span<const uint8_t> data_;
    Header header_;
    size_t pos_ = 0;
    uint32_t number_ = 0;
    bool done_ = false;
    bool damaged_ = false;
};

// True when the fields that the record's type needs lie inside the record
// (fixed fields, counts times element sizes, offsets with their lengths).
// Every sound record of a type that carries bounds (the drawing records)
// holds its bounds at bytes 8 to 23. Types this module does not know are
// sound when at least 8 bytes long.
bool RecordIsSound(const Record& record);

struct TextRecord {
    TRect bounds;
    uint32_t graphicsMode = 1;
    TPoint reference;
    uint32_t options = 0;
    TRect rect;
    bool wide = true;
    std::u16string units;      // EMR_EXTTEXTOUTW
    std::string bytes;         // EMR_EXTTEXTOUTA (Windows-1252)
    std::vector<int32_t> dx;   // one per character; empty when the record has none
    size_t length() const { return wide ? units.size() : bytes.size(); }
};

// The fields of an EMR_EXTTEXTOUTW/A record; none when the record is not a
// text record or its string or advances run past the record.
std::optional<TextRecord> ReadTextRecord(const Record& record);
// The text of a text record as UTF-8: the stated number of characters at
// the string offset (UTF-16 units, or Windows-1252 bytes).
std::optional<std::string> RecordText(const Record& record);
// The same into `text`, whose storage is reused; false (and `text` left as
// it was) where RecordText gives none.
bool ReadRecordText(const Record& record, std::string& text);

// Drawing objects as records create them.
struct LogPen {
    uint32_t style = 0;   // PS_SOLID 0 ... PS_NULL 5, PS_INSIDEFRAME 6
    int32_t width = 0;    // logical units
    uint32_t color = 0;
};
struct LogBrush {
    uint32_t style = 0;   // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, pattern 3/5/6
    uint32_t color = 0xFFFFFF;
    uint32_t hatch = 0;
    std::shared_ptr<const TBitmap> pattern;
};
using Object = std::variant<std::monostate, LogPen, LogBrush, TLogFont>;

struct XForm {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    XForm then(const XForm& b) const;  // this, then b
};

struct DRect {
    double left, top, right, bottom;
};

struct DcState {
    LogPen pen;            // BLACK_PEN
    LogBrush brush;        // WHITE_BRUSH
    TLogFont font;         // the system font
    uint32_t textColor = 0;
    uint32_t bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    uint32_t textAlign = 0;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = 1;  // ALTERNATE
    int rop2 = 13;         // R2_COPYPEN
    int mapMode = 1;       // MM_TEXT
    XForm world;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
    double posX = 0, posY = 0;  // current position, logical units
    // Clipping as rectangles in reference-device pixels; none: unclipped.
    std::optional<std::vector<DRect>> clip;

    // Logical units to reference-device pixels.
    XForm logicalToDevice(const Header& header) const;
};

DcState InitialState();

// The state machine of a device context fed with records. apply() takes
// every record in order and changes what it changes in the state; drawing
// records only move the current position.
class Playback {
public:
    explicit Playback(const Header& header);
    DcState& state() { return state_; }
    const DcState& state() const { return state_; }
    const Header& header() const { return header_; }
    void apply(const Record& record);
    // Path brackets (begin, end, abort) as the player needs them.
    bool inPath() const { return inPath_; }

private:
    void select(uint32_t handle);
    void intersectClip(const DRect& r);
    void excludeClip(const DRect& r);
    DRect toDevice(const TRect& logical) const;

    Header header_;
    DcState state_;
    std::unordered_map<uint32_t, Object> objects_;
    std::vector<DcState> saved_;
    bool inPath_ = false;
    TPatternBudget patterns_;
};

// Hands every sound record (with its number), with the state the records
// before it built, to the callback; the callback returns false to stop. A record that is
// not sound is skipped; a damaged size ends the walk. Returns false when
// the walk ended at damage. Raises zn::Exception for a damaged header.
bool Enumerate(std::span<const uint8_t> emf, const std::function<bool(const Record&, const DcState&)>& callback);

// The bitmap carried by a record (BITBLT, STRETCHBLT, STRETCHDIBITS,
// SETDIBITSTODEVICE, pattern brushes): none when it has none, it does not
// fit the record or it has more than maxPixels pixels.
std::optional<TBitmap> RecordBitmap(const Record& record, size_t offBmiField, size_t cbBmiField, size_t offBitsField,
                                    size_t cbBitsField, int64_t maxPixels = TBitmap::MaxPixels);

} // namespace zn::emf
