/*
 * Holds the properties of a font and calls OnChange when one of them really changes. Each setter
 * returns early on an equal value; otherwise the value is stored and changed() drops the cached
 * metrics before it notifies. Assign takes over the source's cached metrics instead, and Metrics
 * asks the registry again only when the cache is empty or the registry's generation has moved on.
 */
#include "platform/Font.h"

#include "platform/FontMetrics.h"
#include "platform/Rounding.h"

namespace zn {

// OnChange is not copied, so a change to the copy does not call back the owner of the original.
TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_),
      charset_(other.charset_), pitch_(other.pitch_), metrics_(other.metrics_),
      metricsGeneration_(other.metricsGeneration_)
{
}

TFont& TFont::operator=(const TFont& other)
{
    Assign(other);
    return *this;
}

void TFont::Assign(const TFont& source)
{
    // An equal font changes nothing: the canvas keeps the font it realised.
    if (&source == this || (name_ == source.name_ && height_ == source.height_ && style_ == source.style_ &&
                            color_ == source.color_ && charset_ == source.charset_ && pitch_ == source.pitch_))
        return;
    name_ = source.name_;
    height_ = source.height_;
    style_ = source.style_;
    color_ = source.color_;
    charset_ = source.charset_;
    pitch_ = source.pitch_;
    // The source's metrics answer for this font too now.
    metrics_ = source.metrics_;
    metricsGeneration_ = source.metricsGeneration_;
    if (OnChange)
        OnChange();
}

void TFont::SetName(const std::string& name)
{
    if (name.empty() || name == name_)
        return;
    name_ = name;
    changed();
}

void TFont::SetHeight(int32_t height)
{
    if (height == height_)
        return;
    height_ = height;
    changed();
}

// The default height of -11 gives 11 * 72 / 96 = 8.25, so 8 points; a positive cell height gives a
// negative size.
int32_t TFont::Size() const { return -MulDiv(height_, 72, ScreenPixelsPerInch); }

void TFont::SetSize(int32_t points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style)
{
    // Unknown bits go before the comparison, so a value that differs only in them does not notify.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
    if (style == style_)
        return;
    style_ = style;
    changed();
}

void TFont::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    changed();
}

void TFont::SetCharset(uint8_t charset)
{
    if (charset == charset_)
        return;
    charset_ = charset;
    changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    changed();
}

TLogFont TFont::LogFont() const
{
    TLogFont lf;
    lf.Height = height_;
    lf.Weight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.Italic = (style_ & fsItalic) ? 1 : 0;
    lf.Underline = (style_ & fsUnderline) ? 1 : 0;
    lf.StrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
    lf.CharSet = charset_;
    lf.PitchAndFamily = pitch_ == TFontPitch::fpFixed ? 1 : pitch_ == TFontPitch::fpVariable ? 2 : 0;
    lf.FaceName = name_;
    return lf;
}

const std::shared_ptr<const FontMetrics>& TFont::Metrics() const
{
    // Read before the lookup: if the registry changes in between, the older number is stored and
    // the next call looks again.
    const uint64_t generation = FontMetricsRegistry::generation();
    if (!metrics_ || metricsGeneration_ != generation) {
        metrics_ = FontMetricsRegistry::get(LogFont());
        metricsGeneration_ = generation;
    }
    return metrics_;
}

void TFont::changed()
{
    metrics_.reset();
    if (OnChange)
        OnChange();
}

} // namespace zn
