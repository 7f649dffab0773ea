#pragma once
// The drawing surface of the class library as report objects use it.
// State is kept lazily: setting the font, pen or brush only marks it, and
// the next drawing call realises what that call needs (so a recorded page
// carries an object record only where a drawing uses it). Back ends: the
// metafile recorder (EmfRecorder.h) and the painter canvas
// (PainterCanvas.h), which also draws bitmaps' canvases.
#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zn {

class TBitmap;
class TGraphic;
class TMetafile;

enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen {
public:
    TPen() = default;
    TPen(const TPen& other) : color_(other.color_), width_(other.width_), style_(other.style_) {}
    TPen& operator=(const TPen& other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const TPen& source);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int32_t Width() const { return width_; }
    void SetWidth(int32_t width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);

    std::function<void()> OnChange;

private:
    void changed();
    TColor color_ = clBlack;
    int32_t width_ = 1;
    TPenStyle style_ = TPenStyle::psSolid;
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush {
public:
    TBrush() = default;
    TBrush(const TBrush& other) : color_(other.color_), style_(other.style_), bitmap_(other.bitmap_) {}
    TBrush& operator=(const TBrush& other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const TBrush& source);

    TColor Color() const { return color_; }
    // A colour given to a clear brush makes it solid; it ends a pattern.
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    // A pattern brush (for example an 8 x 8 checker); null for none.
    const std::shared_ptr<const TBitmap>& Bitmap() const { return bitmap_; }
    void SetBitmap(std::shared_ptr<const TBitmap> bitmap);

    std::function<void()> OnChange;

private:
    void changed();
    TColor color_ = clWhite;
    TBrushStyle style_ = TBrushStyle::bsSolid;
    std::shared_ptr<const TBitmap> bitmap_;
};

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    void SetFont(const TFont& font) { font_.Assign(font); }
    void SetPen(const TPen& pen) { pen_.Assign(pen); }
    void SetBrush(const TBrush& brush) { brush_.Assign(brush); }

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);  // the end point itself is not drawn
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);  // with the brush, no outline

    // Text at (x, y) (the reference point, by default the top left of the
    // cell); the pen position moves to the end of the text.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    // Text clipped to r, the rectangle filled first unless the brush is clear.
    void TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text);
    // ETO_CLIPPED / ETO_OPAQUE with rect; dx gives one advance per character
    // (code point) of text, empty for the font's own widths.
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::string& text,
                    std::span<const int32_t> dx = {});
    // TextOut and ExtTextOut in two steps for a caller that places a text
    // by its width: PrepareText realises what the text is drawn with, lays
    // the text out with the font's own widths and returns its width (logical
    // units); the next TextOutPrepared or ExtTextOutPrepared draws it, with
    // no other drawing call in between.
    int32_t PrepareText(const std::string& text);
    void TextOutPrepared(int32_t x, int32_t y);
    void ExtTextOutPrepared(int32_t x, int32_t y, uint32_t options, const TRect* rect);

    int32_t TextWidth(const std::string& text);
    int32_t TextHeight(const std::string& text);
    TSize TextExtent(const std::string& text);
    // The metrics of the font selected for text (the canvas font, or the
    // font selected with SelectFont); valid until the font changes.
    const TTextMetric& TextMetrics();
    const std::shared_ptr<const FontMetrics>& CurrentFontMetrics();

    void Draw(int32_t x, int32_t y, const TGraphic& graphic);
    void StretchDraw(const TRect& dest, const TGraphic& graphic);
    // What graphics call to put their pixels or records on the canvas.
    void DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source);
    virtual void DrawMetafile(const TRect& dest, const TMetafile& metafile);

    int SaveDC();
    // saved > 0: that state; saved < 0: relative (-1 the last one). False
    // when there is no such state.
    bool RestoreDC(int saved);
    void IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The current clipping box; a canvas without clipping answers a very large rectangle.
    TRect ClipRect() const;

    int SetBkMode(int mode);
    int BkMode() const { return dc_.bkMode; }
    uint32_t SetBkColor(uint32_t rgb);
    uint32_t SetTextColor(uint32_t rgb);
    uint32_t SetTextAlign(uint32_t align);
    uint32_t TextAlign() const { return dc_.textAlign; }
    int SetStretchBltMode(int mode);

    // Selects a logical font of the caller's (rotated text) in place of the
    // canvas font; it stays until RestoreFont or a change of the canvas
    // font. Width queries measure with it.
    void SelectFont(const TLogFont& font);
    void RestoreFont();

protected:
    // Device state as the back end holds it.
    struct DeviceState {
        int bkMode = OPAQUE;
        uint32_t bkColor = 0xFFFFFF;
        uint32_t textColor = 0;
        uint32_t textAlign = TA_TOP | TA_LEFT;
        int stretchMode = BLACKONWHITE;
        std::optional<TRect> clip;  // none: unclipped
    };

    // Back-end operations; every one acts on the state realised before it.
    virtual void realizeFont(const TLogFont& font) = 0;
    virtual void realizePen(const TPen& pen) = 0;
    virtual void realizeBrush(const TBrush& brush) = 0;
    virtual void applyBkMode(int mode) = 0;
    virtual void applyBkColor(uint32_t rgb) = 0;
    virtual void applyTextColor(uint32_t rgb) = 0;
    virtual void applyTextAlign(uint32_t align) = 0;
    virtual void applyStretchMode(int mode) = 0;
    virtual void deviceMoveTo(int32_t x, int32_t y) = 0;
    virtual void deviceLineTo(int32_t x, int32_t y) = 0;
    virtual void deviceRectangle(const TRect& r) = 0;
    virtual void deviceFillRect(const TRect& r) = 0;
    // text: UTF-16 units; dx: one advance per unit.
    virtual void deviceText(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u16string& text,
                            const std::vector<int32_t>& dx) = 0;
    virtual void deviceBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source) = 0;
    virtual void deviceSaveDC() = 0;
    virtual void deviceRestoreDC(int relative) = 0;  // always negative here
    virtual void deviceIntersectClip(const TRect& r) = 0;
    // The clipping box of a canvas without clipping.
    virtual TRect deviceBounds() const;

    const DeviceState& deviceState() const { return dc_; }
    const TLogFont& selectedLogFont() const { return selectedFont_; }
    // The metrics of the font realised for text (after a drawing call has
    // realised it).
    const std::shared_ptr<const FontMetrics>& selectedMetrics();
    // Marks everything unrealised (after the back end lost its state).
    void invalidateAll();

private:
    void needFont();
    void needPen();
    void needBrush();
    void needPosition();

    TFont font_;
    TPen pen_;
    TBrush brush_;
    bool fontValid_ = false;
    bool penValid_ = false;
    bool brushValid_ = false;
    bool ownFont_ = false;        // a SelectFont font is selected
    TLogFont selectedFont_;       // the font realised for text
    std::shared_ptr<const FontMetrics> metrics_;  // of selectedFont_ while fontValid_
    uint64_t metricsGeneration_ = 0;              // the registry's generation metrics_ came from
    // Scratch of the text calls, kept so that a text costs no allocation.
    std::u16string units_;
    std::vector<int32_t> advances_;
    int32_t preparedWidth_ = 0;  // logical units, of the text in units_
    TPoint penPos_;
    std::optional<TPoint> devicePos_;
    DeviceState dc_;
    std::vector<DeviceState> saved_;
};

} // namespace zn
