#pragma once
// Text metrics as a 96-dpi screen answers them: the cell height, ascent,
// descent and leadings from the font's Windows metrics and one integer
// advance width per character (hinted at the font's pixel size, no kerning,
// no shaping), so that the width of a text is the sum of its characters'
// widths and a page lays out alike on every machine with the same fonts.
//
// Rounding rule (documented here because every layout depends on it):
//   ppem    = -Height for a negative height (character height),
//             MulDiv(unitsPerEm, Height, usWinAscent + usWinDescent) for a
//             positive one (cell height), 16 for a height of 0 (12 points);
//   S(v)    = floor(v * ppem / unitsPerEm + 1/2), computed exactly;
//   Ascent  = S(usWinAscent), Descent = S(usWinDescent),
//   Height  = Ascent + Descent, InternalLeading = Height - ppem (at least 0),
//   ExternalLeading = max(0, S(hhea.lineGap - ((usWinAscent + usWinDescent)
//             - (hhea.ascender - hhea.descender)))),
//   AveCharWidth = S(xAvgCharWidth) (at least 1).
// Advance widths come from the hinted glyph (classic TrueType hinting and
// the font's hdmx table), rounded to whole pixels.
#include "platform/Font.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zn {

struct TTextMetric {
    int32_t Height = 0;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t Weight = FW_NORMAL;
    uint8_t Italic = 0;
    uint8_t Underlined = 0;
    uint8_t StruckOut = 0;
    uint8_t CharSet = DEFAULT_CHARSET;
};

// One font at one pixel size.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    const TTextMetric& textMetric() const { return metric_; }
    int32_t ppem() const { return ppem_; }

    // Advance width in pixels of one character (a Unicode code point).
    int32_t charWidth(char32_t ch) const { return ch < low_.size() && lowKnown_ ? low_[ch] : otherCharWidth(ch); }
    // Sum of the characters' widths of a UTF-8 text.
    int32_t textWidth(std::string_view utf8) const;

    // The font file that draws the glyphs, and its face index; empty for a
    // test font (drawn with the default face).
    const std::string& filePath() const { return file_; }
    int faceIndex() const { return faceIndex_; }

    // Underline and strike-out placement in pixels below/above the baseline.
    int32_t underlinePosition() const { return underlinePos_; }
    int32_t underlineThickness() const { return underlineSize_; }
    int32_t strikeoutPosition() const { return strikeoutPos_; }
    int32_t strikeoutThickness() const { return strikeoutSize_; }

protected:
    // The width of a character that the table of the first 256 does not answer.
    virtual int32_t otherCharWidth(char32_t ch) const = 0;

    // Widths of U+0000 to U+00FF, when a font fills them in at its construction.
    std::array<int32_t, 256> low_{};
    bool lowKnown_ = false;
    TTextMetric metric_;
    int32_t ppem_ = 0;
    std::string file_;
    int faceIndex_ = 0;
    int32_t underlinePos_ = 1;
    int32_t underlineSize_ = 1;
    int32_t strikeoutPos_ = 3;
    int32_t strikeoutSize_ = 1;
};

// A font of the tests' own: every character takes the same advance (unless
// advanceOf says otherwise); the cell is the pixel size with a fifth of it
// below the baseline and no internal leading.
struct TestFontSpec {
    int32_t advance = 10;
    std::function<int32_t(char32_t ch, int32_t ppem)> advanceOf;
};

class FontMetricsRegistry {
public:
    // The metrics of a logical font (cached). Never null: a face name that
    // fontconfig does not know gets its closest match.
    static std::shared_ptr<const FontMetrics> get(const TLogFont& font);

    // Counts the changes of what get() answers (test fonts installed or
    // removed), so that metrics kept elsewhere know when to look again.
    static uint64_t generation();

    // Test fonts answer for their face name (any case) before fontconfig.
    static void installTestFont(const std::string& faceName, const TestFontSpec& spec = {});
    static void removeTestFont(const std::string& faceName);

    // The file fontconfig (with the program's fonts.conf) picks for a face.
    static std::string fontFile(const std::string& faceName, int32_t weight, bool italic, int* faceIndex = nullptr);

    // The file used for glyphs that have no file of their own.
    static std::string defaultFontFile();
};

} // namespace zn
