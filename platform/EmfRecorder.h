#pragma once
// The recording canvas of a prepared page: every drawing call becomes a
// record of a real enhanced metafile (a 108-byte header with the 96-dpi
// screen as reference device, 4-byte aligned records, an object table for
// fonts, pens and brushes, text records with their reference point,
// options, rectangle, bounds and advance widths, a closing EOF record).
// Fills are recorded as pattern blits (EMR_BITBLT without a source
// bitmap), bitmaps as EMR_STRETCHDIBITS.
#include "platform/Canvas.h"

#include <cstdint>
#include <functional>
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
    // destroyed.
    explicit TMetafileCanvas(TMetafile& metafile);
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
    struct Selection {
        uint32_t handle = 0;          // 0: the stock object of a new device
        std::vector<uint8_t> key;     // what was created, to skip repeats
    };

    void append(char* record);        // takes a record made by libuemf
    void appendSelect(uint32_t handle);
    uint32_t newHandle();
    void release(uint32_t handle);
    // Creates and selects the object that key describes, unless the slot
    // holds it already; the object it replaces is deleted.
    void select(Selection& slot, std::vector<uint8_t> key, const std::function<char*(uint32_t handle)>& create);
    // Bounds in device pixels (inclusive), clipped by the clipping box.
    TRect clipped(const TRect& inclusive) const;
    void addBounds(const TRect& inclusive);

    TMetafile& metafile_;
    std::vector<uint8_t> bytes_;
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
