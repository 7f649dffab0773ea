/*
 * Draws in two stages: changing the pen, brush or font only clears a flag, and the drawing calls
 * realize the stale object on the device just before they need it. Text is first turned into
 * UTF-16 units with one advance each, kept in members, and then handed to the device. Colours,
 * modes and the clip are mirrored in dc_, which lets unchanged values be skipped and SaveDC stack
 * plain copies. Restoring a saved state marks everything stale, so the next output selects its
 * objects again.
 */
#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/Metafile.h"
#include "platform/UnicodeText.h"

#include <algorithm>
#include <cstdlib>

namespace zn {

// --- pen and brush ---------------------------------------------------------

void TPen::Assign(const TPen& source)
{
    if (&source == this)
        return;
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    changed();
}

void TPen::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    changed();
}

void TPen::SetWidth(int32_t width)
{
    // Clamped before the comparison, so -3 on a pen of width 0 counts as no change.
    width = std::max<int32_t>(width, 0);
    if (width == width_)
        return;
    width_ = width;
    changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    changed();
}

void TPen::changed()
{
    if (OnChange)
        OnChange();
}

void TBrush::Assign(const TBrush& source)
{
    if (&source == this)
        return;
    color_ = source.color_;
    style_ = source.style_;
    // The pattern is shared with the source brush, not copied.
    bitmap_ = source.bitmap_;
    changed();
}

void TBrush::SetColor(TColor color)
{
    // An equal colour still has work to do on a clear or patterned brush: it makes the first solid
    // and drops the pattern of the second.
    if (color == color_ && style_ != TBrushStyle::bsClear && !bitmap_)
        return;
    color_ = color;
    if (style_ == TBrushStyle::bsClear)
        style_ = TBrushStyle::bsSolid;
    // A colour asks for a plain brush: a pattern no longer applies.
    bitmap_.reset();
    changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (style == style_ && !bitmap_)
        return;
    style_ = style;
    bitmap_.reset();
    changed();
}

void TBrush::SetBitmap(std::shared_ptr<const TBitmap> bitmap)
{
    // Setting the same bitmap again still notifies, which forces the brush to be realized anew.
    bitmap_ = std::move(bitmap);
    changed();
}

void TBrush::changed()
{
    if (OnChange)
        OnChange();
}

// --- canvas ----------------------------------------------------------------

TCanvas::TCanvas()
{
    // Any change to the canvas font also drops a font chosen with SelectFont. The callbacks hold
    // this canvas's address, so they are valid only while it stays in place.
    font_.OnChange = [this] {
        fontValid_ = false;
        ownFont_ = false;
    };
    pen_.OnChange = [this] { penValid_ = false; };
    brush_.OnChange = [this] { brushValid_ = false; };
}

TCanvas::~TCanvas() = default;

void TCanvas::invalidateAll()
{
    fontValid_ = false;
    ownFont_ = false;
    penValid_ = false;
    brushValid_ = false;
    // With no known device position, the next LineTo has to send a move first.
    devicePos_.reset();
}

void TCanvas::needFont()
{
    if (fontValid_)
        return;
    selectedFont_ = font_.LogFont();
    ownFont_ = false;
    realizeFont(selectedFont_);
    metrics_ = font_.Metrics();
    metricsGeneration_ = FontMetricsRegistry::generation();
    // The text colour is set only when the font is realized, so a colour given directly through
    // SetTextColor lasts until the font is next realized or selected.
    SetTextColor(ColorToRGB(font_.Color()));
    fontValid_ = true;
}

// Metrics are fetched again when the registry's generation has moved on, from the logical font
// while a SelectFont font is active and from font_ otherwise. The reference is to a member that
// later calls may replace.
const std::shared_ptr<const FontMetrics>& TCanvas::selectedMetrics()
{
    const uint64_t generation = FontMetricsRegistry::generation();
    if (metricsGeneration_ != generation) {
        metrics_ = ownFont_ ? FontMetricsRegistry::get(selectedFont_) : font_.Metrics();
        metricsGeneration_ = generation;
    }
    return metrics_;
}

void TCanvas::needPen()
{
    if (penValid_)
        return;
    realizePen(pen_);
    penValid_ = true;
}

void TCanvas::needBrush()
{
    if (brushValid_)
        return;
    realizeBrush(brush_);
    // The background of text follows the brush: a solid brush paints it.
    const uint32_t rgb = ColorToRGB(brush_.Color());
    const bool solid = brush_.Style() == TBrushStyle::bsSolid;
    // A non-solid brush gives the complement: 0x0000FF yields 0xFFFF00, with the mode transparent.
    SetBkColor(solid ? rgb : (~rgb & 0xFFFFFF));
    SetBkMode(solid ? OPAQUE : TRANSPARENT);
    brushValid_ = true;
}

void TCanvas::needPosition()
{
    if (devicePos_ && *devicePos_ == penPos_)
        return;
    deviceMoveTo(penPos_.X, penPos_.Y);
    devicePos_ = penPos_;
}

// Only remembers the point; the device hears of it when a line is drawn.
void TCanvas::MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int32_t x, int32_t y)
{
    needPen();
    needPosition();
    deviceLineTo(x, y);
    penPos_ = {x, y};
    // The device now stands at the end point, so a chain of LineTo calls sends a single move at
    // its start.
    devicePos_ = penPos_;
}

void TCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    needPen();
    needBrush();
    deviceRectangle({left, top, right, bottom});
}

void TCanvas::FillRect(const TRect& r)
{
    needBrush();
    deviceFillRect(r);
}

namespace {

// Fills units and advances to equal length. dx is indexed by character, not by UTF-16 unit, and
// characters beyond its end take their width from metrics.
void buildText(const std::string& text, std::span<const int32_t> dx, const FontMetrics& metrics, std::u16string& units,
               std::vector<int32_t>& advances)
{
    // Plain ASCII, the common case: one unit and one advance per byte.
    const size_t n = text.size();
    size_t ascii = 0;
    while (ascii < n && static_cast<unsigned char>(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == n) {
        units.resize(n);
        advances.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const auto ch = static_cast<unsigned char>(text[i]);
            units[i] = static_cast<char16_t>(ch);
            advances[i] = i < dx.size() ? dx[i] : metrics.charWidth(ch);
        }
        return;
    }
    // One non-ASCII byte sends the whole text through the decoder from byte 0; the buffers still
    // hold the previous text and must be emptied.
    units.clear();
    advances.clear();
    size_t pos = 0;
    for (size_t i = 0; pos < text.size(); ++i) {
        char32_t cp = 0;
        unicode::NextUtf8(text, pos, cp);
        unicode::AppendUtf16(units, cp);
        // A surrogate pair carries the advance on its first unit.
        advances.push_back(i < dx.size() ? dx[i] : metrics.charWidth(cp));
        if (advances.size() < units.size())
            advances.push_back(0);
    }
}

} // namespace

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    PrepareText(text);
    TextOutPrepared(x, y);
}

// Answers the width so that a caller can choose the position before output. Font and brush are
// realized here and not in the prepared output calls, and another text call in between replaces
// the buffers.
int32_t TCanvas::PrepareText(const std::string& text)
{
    needFont();
    needBrush();
    buildText(text, {}, *selectedMetrics(), units_, advances_);
    int32_t width = 0;
    for (int32_t a : advances_)
        width += a;
    preparedWidth_ = width;
    return width;
}

void TCanvas::TextOutPrepared(int32_t x, int32_t y)
{
    deviceText(x, y, 0, nullptr, units_, advances_);
    // Text at x = 20 that is 35 wide leaves the pen at 55. devicePos_ is left alone, so a
    // following line sends the move.
    penPos_ = {x + preparedWidth_, y};
}

void TCanvas::ExtTextOutPrepared(int32_t x, int32_t y, uint32_t options, const TRect* rect)
{
    // Unlike TextOutPrepared, this leaves the pen position where it was.
    deviceText(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), rect, units_, advances_);
}

void TCanvas::TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text)
{
    uint32_t options = ETO_CLIPPED;
    // A clear brush leaves what lies under the rectangle visible; other styles fill it with the
    // background colour.
    if (brush_.Style() != TBrushStyle::bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(x, y, options, &r, text);
}

void TCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::string& text,
                         std::span<const int32_t> dx)
{
    needFont();
    needBrush();
    buildText(text, dx, *selectedMetrics(), units_, advances_);
    deviceText(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), rect, units_, advances_);
}

const std::shared_ptr<const FontMetrics>& TCanvas::CurrentFontMetrics()
{
    // Measuring never realizes the font: a stale one is measured from font_ directly, without
    // touching the device.
    return fontValid_ ? selectedMetrics() : font_.Metrics();
}

const TTextMetric& TCanvas::TextMetrics() { return CurrentFontMetrics()->textMetric(); }

int32_t TCanvas::TextWidth(const std::string& text) { return CurrentFontMetrics()->textWidth(text); }

int32_t TCanvas::TextHeight(const std::string& /*text*/) { return CurrentFontMetrics()->textMetric().Height; }

TSize TCanvas::TextExtent(const std::string& text)
{
    const FontMetrics& metrics = *CurrentFontMetrics();
    return {metrics.textWidth(text), metrics.textMetric().Height};
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic& graphic)
{
    StretchDraw({x, y, x + graphic.Width(), y + graphic.Height()}, graphic);
}

void TCanvas::StretchDraw(const TRect& dest, const TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    graphic.Draw(*this, dest);
}

void TCanvas::DrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    // Only a zero side stops the drawing; negative sides, a mirrored destination, go on to the
    // device.
    if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    deviceBitmap(dest, bitmap, source);
}

void TCanvas::DrawMetafile(const TRect& dest, const TMetafile& metafile)
{
    // A canvas that cannot play records itself gets the picture as pixels.
    const int32_t w = std::abs(dest.Width());
    const int32_t h = std::abs(dest.Height());
    if (w == 0 || h == 0 || metafile.Empty())
        return;
    // Multiplied in 64 bits, because 50000 x 50000 would overflow 32. Exactly 8192 x 8192 still
    // passes.
    if (static_cast<int64_t>(w) * h > TBitmap::MaxPixels)
        return;
    TBitmap pixels(w, h);
    // The bitmap's canvas must play the records itself; inheriting this fallback would recurse
    // without end.
    pixels.Canvas().DrawMetafile({0, 0, w, h}, metafile);
    pixels.ReleaseCanvas();
    DrawBitmap(dest, pixels, {0, 0, w, h});
}

int TCanvas::SaveDC()
{
    deviceSaveDC();
    saved_.push_back(dc_);
    // The level is the new depth, counted from 1.
    return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreDC(int saved)
{
    const int64_t count = static_cast<int64_t>(saved_.size());
    const int64_t target = SavedStateIndex(saved, count);
    if (target < 0)
        return false;
    // The device takes a relative level: with three states saved and target 1, it gets -2.
    deviceRestoreDC(static_cast<int>(target - count));
    dc_ = saved_[static_cast<size_t>(target)];
    // The restored state goes too, along with those saved after it.
    saved_.resize(static_cast<size_t>(target));
    // The device took back the objects it had then.
    invalidateAll();
    return true;
}

void TCanvas::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const TRect r{left, top, right, bottom};
    deviceIntersectClip(r);
    // The clip lives in dc_, so SaveDC and RestoreDC carry it along. The first clip is cut from
    // the device bounds.
    if (dc_.clip)
        dc_.clip = IntersectRects(*dc_.clip, r);
    else
        dc_.clip = IntersectRects(deviceBounds(), r);
}

TRect TCanvas::deviceBounds() const { return {-32768, -32768, 32767, 32767}; }

TRect TCanvas::ClipRect() const { return dc_.clip ? *dc_.clip : deviceBounds(); }

namespace {

// A device value that is recorded only when it changes; answers the one before.
template <typename T, typename Apply>
T changeDeviceValue(T& current, T value, Apply apply)
{
    const T previous = current;
    if (value != previous) {
        apply(value);
        // Stored after apply, so the old value stays on record if apply throws.
        current = value;
    }
    return previous;
}

} // namespace

int TCanvas::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return changeDeviceValue(dc_.bkMode, mode, [this](int m) { applyBkMode(m); });
}

uint32_t TCanvas::SetBkColor(uint32_t rgb)
{
    // The top byte is masked off first, so it cannot make equal colours look different.
    return changeDeviceValue(dc_.bkColor, rgb & 0xFFFFFF, [this](uint32_t c) { applyBkColor(c); });
}

uint32_t TCanvas::SetTextColor(uint32_t rgb)
{
    return changeDeviceValue(dc_.textColor, rgb & 0xFFFFFF, [this](uint32_t c) { applyTextColor(c); });
}

uint32_t TCanvas::SetTextAlign(uint32_t align)
{
    return changeDeviceValue(dc_.textAlign, align, [this](uint32_t a) { applyTextAlign(a); });
}

int TCanvas::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return changeDeviceValue(dc_.stretchMode, mode, [this](int m) { applyStretchMode(m); });
}

void TCanvas::SelectFont(const TLogFont& font)
{
    SetTextColor(ColorToRGB(font_.Color()));
    selectedFont_ = font;
    realizeFont(font);
    metrics_ = FontMetricsRegistry::get(font);
    metricsGeneration_ = FontMetricsRegistry::generation();
    ownFont_ = true;
    // Marking the font valid keeps needFont from putting font_ back over the selected one.
    fontValid_ = true;
}

void TCanvas::RestoreFont()
{
    // The canvas font returns at the next text output, not here. Without a selected font nothing
    // is invalidated, which spares a needless realization.
    if (ownFont_)
        fontValid_ = false;
    ownFont_ = false;
}

} // namespace zn
