/*
 * Builds QCursor objects from the XPM images into a table of owned pointers and hands out copies
 * by cursor number. A slot is the number minus the first one, and it is filled between loading and
 * destroying; outside that time a lookup answers the arrow. Loading creates pixmaps, so the Qt GUI
 * application must exist first.
 */
#include "preview/PreviewCursors.h"

#include <QBitmap>
#include <QPixmap>

#include <array>
#include <memory>

// The cursor images are XPM drawings of this program's own.
#include "resources/cursors/hand_flat.xpm"
#include "resources/cursors/hand_grab.xpm"
#include "resources/cursors/move_all.xpm"
#include "resources/cursors/move_e.xpm"
#include "resources/cursors/move_n.xpm"
#include "resources/cursors/move_ne.xpm"
#include "resources/cursors/move_nw.xpm"
#include "resources/cursors/move_s.xpm"
#include "resources/cursors/move_se.xpm"
#include "resources/cursors/move_sw.xpm"
#include "resources/cursors/move_w.xpm"

namespace zn {

namespace {

constexpr int FirstCursor = crHandFlat;
constexpr int CursorCount = 11;

struct CursorResource {
    const char* name;
    const char* const* image;
};

// In the order of the table, 23 to 33.
const std::array<CursorResource, CursorCount> Resources{{
    {"HAND_FLAT", hand_flat_xpm},
    {"HAND_GRAB", hand_grab_xpm},
    {"MOVE_ALL", move_all_xpm},
    {"MOVE_N", move_n_xpm},
    {"MOVE_S", move_s_xpm},
    {"MOVE_E", move_e_xpm},
    {"MOVE_W", move_w_xpm},
    {"MOVE_NE", move_ne_xpm},
    {"MOVE_NW", move_nw_xpm},
    {"MOVE_SE", move_se_xpm},
    {"MOVE_SW", move_sw_xpm},
}};

std::array<std::unique_ptr<QCursor>, CursorCount>& Table()
{
    static std::array<std::unique_ptr<QCursor>, CursorCount> table;
    return table;
}

bool InRange(int index) { return index >= FirstCursor && index < FirstCursor + CursorCount; }

} // namespace

void LoadPreviewCursors()
{
    for (int i = 0; i < CursorCount; ++i) {
        const QPixmap image(Resources[static_cast<size_t>(i)].image);
        // Loading a second time replaces the slot's cursor and frees the earlier one.
        Table()[static_cast<size_t>(i)] = std::make_unique<QCursor>(image, 0, 0);
    }
}

void DestroyPreviewCursors()
{
    for (std::unique_ptr<QCursor>& cursor : Table())
        cursor.reset();
}

// The range test must come first: index 22 would give slot -1, a huge number once cast to size_t.
bool ScreenCursorLoaded(int index) { return InRange(index) && Table()[static_cast<size_t>(index - FirstCursor)]; }

QCursor ScreenCursor(int index)
{
    if (!ScreenCursorLoaded(index))
        return QCursor(Qt::ArrowCursor);
    // Answers a copy, which stays usable after DestroyPreviewCursors has emptied the slot.
    return *Table()[static_cast<size_t>(index - FirstCursor)];
}

std::string CursorResourceName(int index)
{
    if (!InRange(index))
        return {};
    // Read from the constant list, so it works before loading too: 26 gives slot 3, "MOVE_N".
    return Resources[static_cast<size_t>(index - FirstCursor)].name;
}

} // namespace zn
