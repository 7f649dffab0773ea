#pragma once
// Laying out and putting on a canvas the lines of a text object: the
// routines shared by its layout (TznMemoView::WrapMemo) and its output
// (TznMemoView::ShowMemo), which are defined with them in TextLayout.cpp.
//
// Units: page pixels at 96 per inch. Widths are the canvas's text widths
// (the sum of the characters' advance widths of the font on the canvas).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.h"

namespace zn {

class FontMetrics;
class TCanvas;
class TStringList;

// The logical font of Font turned by 90 degrees (escapement and orientation
// 900 tenths of a degree): text drawn with it reads upwards. The caller
// selects it on the canvas (TCanvas::SelectFont) and restores the canvas
// font afterwards (TCanvas::RestoreFont).
TLogFont CreateRotatedFont(const TFont& font);

// Distance between two laid-out lines for the font on the canvas: the
// character height plus 2 (a point size gives a negative font height).
// Never less than 1, so that lines always advance.
int32_t TextLineHeight(TCanvas& canvas);

// Characters after which a line may be broken.
constexpr bool IsBreakCharacter(char32_t ch) { return ch == U' ' || ch == U',' || ch == U'-' || ch == U'.'; }

// Appends S to Lines, wrapped at MaxWidth pixels with the widths of Metrics.
// S stays whole when it has at most one character or is not wider than
// MaxWidth. Otherwise a line ends at the last break character (which stays
// at its end) that keeps the line narrower than MaxWidth; a run without any
// break character is cut after the character at which it reaches MaxWidth,
// and the rest continues on the next line, so no text is lost.
void WrapTextLine(std::string_view s, int32_t maxWidth, const FontMetrics& metrics, TStringList& lines);

// Cuts every line of Lines that holds a carriage return followed by a line
// feed into the text before it and a new line below with the text after it
// (examined again). A lone CR or LF stays in its line.
void SplitLineBreaks(TStringList& lines);

} // namespace zn
