#pragma once
// The screen's cursor table entries of the preview: cursors 23 to 33 from
// the program's own cursor images ("HAND_FLAT" ... "MOVE_SW"), each a
// 32 x 32 two-colour cursor with its hot spot at the top-left corner.
#include <QCursor>

#include <string>

namespace zn {

inline constexpr int crHandFlat = 23;
inline constexpr int crHandGrab = 24;
inline constexpr int crMoveAll = 25;
inline constexpr int crMoveN = 26;
inline constexpr int crMoveS = 27;
inline constexpr int crMoveE = 28;
inline constexpr int crMoveW = 29;
inline constexpr int crMoveNE = 30;
inline constexpr int crMoveNW = 31;
inline constexpr int crMoveSE = 32;
inline constexpr int crMoveSW = 33;

// Loads the eleven cursors into the table as 23 to 33, in that order.
void LoadPreviewCursors();
// Destroys them again.
void DestroyPreviewCursors();
bool ScreenCursorLoaded(int index);
// The cursor of the table; the arrow for an index that holds none.
QCursor ScreenCursor(int index);
// The resource name of cursor 23 to 33 ("HAND_FLAT" ...); empty for others.
std::string CursorResourceName(int index);

} // namespace zn
