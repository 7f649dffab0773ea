#pragma once
// The recording canvas of a prepared page: every drawing call becomes a
// record of a real enhanced metafile (a 108-byte header with the 96-dpi
// screen as reference device, 4-byte aligned records, an object table for
// fonts, pens and brushes, text records with their reference point,
// options, rectangle, bounds and advance widths, a closing EOF record).
// Fills are recorded as pattern blits (EMR_BITBLT without a source
// bitmap), bitmaps as EMR_STRETCHDIBITS. Records are written straight into
// the page's buffer.
#include "platform/Canvas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zn {

class TMetafile;

class TMetafileCanvas : public TCanvas {
public:
    // The reference device: a 96-dpi screen of 1920 x 1440 pixels, 508 x 381 mm.
    static constexpr TSize ReferenceDevice{1920, 1440};
    static constexpr TSize ReferenceMillimeters{508, 381};

    // Records onto metafile; its Width and Height (pixels) give the picture
    // frame. The metafile receives the records when the canvas is closed or
    // destroyed. expectedBytes: the size the page will probably reach (the
    // page before it, say), reserved at once; 0 for no guess.
    explicit TMetafileCanvas(TMetafile& metafile, size_t expectedBytes = 0);
    ~TMetafileCanvas() override;

    void Close();
    bool Closed() const { return closed_; }
    uint32_t RecordCount() const { return records_; }

protected:
    void realizeFont(const TLogFont& font) override;
    void realizePen(const TPen& pen) override;
    void realizeBrush(const TBrush& brush) override;
    void applyBkMode(int mode) override;
    void applyBkColor(uint32_t rgb) override;
    void applyTextColor(uint32_t rgb) override;
    void applyTextAlign(uint32_t align) override;
    void applyStretchMode(int mode) override;
    void deviceMoveTo(int32_t x, int32_t y) override;
    void deviceLineTo(int32_t x, int32_t y) override;
    void deviceRectangle(const TRect& r) override;
    void deviceFillRect(const TRect& r) override;
    void deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                    const std::vector<int32_t>& dx) override;
    void deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source) override;
    void deviceSaveDC() override;
    void deviceRestoreDC(int relative) override;
    void deviceIntersectClip(const TRect& r) override;
    TRect deviceBounds() const override;

private:
    // What a pen or a brush was created from.
    using ObjectKey = std::array<uint64_t, 2>;
    struct Selection {
        uint32_t handle = 0;          // 0: the stock object of a new device
        ObjectKey key{};              // pens and brushes: what was created, to skip repeats
        TLogFont font;                // fonts: the same
    };

    // A new record of `size` bytes (a multiple of 4) at the end of the page,
    // zero apart from its type and size; answers where it starts.
    uint8_t* newRecord(uint32_t type, uint32_t size);
    // A record of one 32-bit field, of two, of a rectangle.
    void record1(uint32_t type, uint32_t value);
    void record2(uint32_t type, int32_t a, int32_t b);
    void recordRect(uint32_t type, const TRect& r);
    void append(char* record);        // takes a record made by libuemf
    uint32_t newHandle();
    void release(uint32_t handle);
    // After the object of `handle` was created in place of the slot's: selects
    // it and deletes the one it replaces.
    void selectCreated(Selection& slot, uint32_t handle);
    // Bounds in device pixels (inclusive), clipped by the clipping box.
    TRect clipped(const TRect& inclusive) const;
    void addBounds(const TRect& inclusive);

    TMetafile& metafile_;
    std::vector<uint8_t> bytes_;      // the page so far, the header's place first
    uint32_t records_ = 0;
    std::vector<bool> used_;          // handle table; index 0 is reserved
    uint32_t maxHandle_ = 0;
    Selection font_, pen_, brush_;
    std::vector<Selection> savedSelections_;
    std::vector<uint32_t> deferredDeletes_;
    int32_t penWidth_ = 1;
    bool penNull_ = false;
    std::optional<TRect> bounds_;
    bool closed_ = false;
};

} // namespace zn
