#pragma once
// The glyphs of the preview's speed buttons and popup menu: small drawings
// of this program's own, 16 x 16 on a background colour that the pixel at
// (0, 15) gives, which masking makes transparent.
#include <QIcon>
#include <QPixmap>

namespace zn {

enum class TPreviewGlyph {
    Open, Save, Print, Find, Screen, Close,  // tool bar
    FullScreen, OnePage, TwoPages, PageWidth, // bottom bar, left
    First, Prev, Next, Last,                  // navigation
};

QPixmap PreviewGlyph(TPreviewGlyph glyph);
// The glyph with every pixel of the colour at (0, 15) transparent.
QIcon MaskedGlyph(const QPixmap& glyph);

} // namespace zn
