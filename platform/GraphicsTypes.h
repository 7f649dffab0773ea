#pragma once
// Geometry, colours and the drawing constants shared by the canvas, the
// metafile recorder and the players. Coordinates are logical units: page
// pixels at 96 per inch unless a caller says otherwise.
#include <algorithm>
#include <cstdint>

namespace zn {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive, as everywhere on the canvas.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) { return {left, top, right, bottom}; }

inline TRect IntersectRects(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return {};
    return r;
}

// A colour as the class library keeps it: 0x00BBGGRR (a COLORREF), or a
// system colour (high byte 0xFF or 0x80, the low byte its index), or one of
// the two special values below.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;

// The RGB value of a colour: system colours from the classic light scheme,
// clNone and clDefault as black.
uint32_t ColorToRGB(TColor color);

constexpr uint8_t GetRValue(uint32_t rgb) { return static_cast<uint8_t>(rgb & 0xFF); }
constexpr uint8_t GetGValue(uint32_t rgb) { return static_cast<uint8_t>((rgb >> 8) & 0xFF); }
constexpr uint8_t GetBValue(uint32_t rgb) { return static_cast<uint8_t>((rgb >> 16) & 0xFF); }
constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (static_cast<uint32_t>(b) << 16); }

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 0x0002;
constexpr uint32_t ETO_CLIPPED = 0x0004;

// Text alignment (SetTextAlign).
constexpr uint32_t TA_NOUPDATECP = 0;
constexpr uint32_t TA_UPDATECP = 1;
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t ANSI_CHARSET = 0;

// RestoreDC(saved) among `count` saved states: the index of the state it
// returns to (a positive number counts from the first state, a negative one
// back from the last), or -1 when there is no such state.
constexpr int64_t SavedStateIndex(int64_t saved, int64_t count)
{
    const int64_t target = saved < 0 ? count + saved : saved - 1;
    return saved != 0 && target >= 0 && target < count ? target : -1;
}

// The screen and the reference device of recorded pages.
constexpr int ScreenPixelsPerInch = 96;

} // namespace zn
