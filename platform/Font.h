#pragma once
// The logical font (what GDI's LOGFONT holds) and the class library's
// font object with its change notification, which the canvas uses to
// realise fonts lazily.
#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zn {

class FontMetrics;

struct TLogFont {
    int32_t Height = 0;       // pixels: negative = character height, positive = cell height, 0 = default
    int32_t Width = 0;        // average width, 0 = from the height
    int32_t Escapement = 0;   // tenths of a degree, counter-clockwise
    int32_t Orientation = 0;  // tenths of a degree
    int32_t Weight = FW_NORMAL;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = DEFAULT_CHARSET;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName;     // UTF-8; recorded as at most 31 UTF-16 units

    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// Font object of a canvas or of a report object. Sizes are points, heights
// pixels at 96 per inch (a point size gives a negative height).
class TFont {
public:
    TFont() = default;
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    void Assign(const TFont& source);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int32_t Height() const { return height_; }
    void SetHeight(int32_t height);
    int32_t Size() const;
    void SetSize(int32_t points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    uint8_t Charset() const { return charset_; }
    void SetCharset(uint8_t charset);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);

    // The logical font this object stands for (escapement 0).
    TLogFont LogFont() const;

    // The metrics of LogFont(), looked up once and kept until a property
    // changes or the metrics registry changes what it answers.
    const std::shared_ptr<const FontMetrics>& Metrics() const;

    // Called after every change; the canvas that owns the font sets it.
    std::function<void()> OnChange;

private:
    void changed();

    std::string name_ = "MS Sans Serif";
    int32_t height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    uint8_t charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
    mutable std::shared_ptr<const FontMetrics> metrics_;
    mutable uint64_t metricsGeneration_ = 0;
};

} // namespace zn
