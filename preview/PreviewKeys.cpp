/*
 * Turns a Qt key event into the virtual-key code and the shift bits that the preview's key
 * handlers work with. The preview window calls both functions on the same event, for its own keys
 * and for those typed in the zoom box.
 */
#include "preview/PreviewKeys.h"

#include <QKeyEvent>

namespace zn {

uint16_t VirtualKeyOf(const QKeyEvent& event)
{
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_F2: return VK_F2;
    case Qt::Key_F3: return VK_F3;
    case Qt::Key_F10: return VK_F10;
    case Qt::Key_F11: return VK_F11;
    // The main keyboard's plus key is "=" on some layouts; the keypad's keys are others.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    default: break;
    }
    // Qt's codes for these keys equal the virtual-key codes (Key_0 is 48, Key_A is 65), so the
    // cast is the whole translation. A letter has its upper-case code whether or not Shift is
    // held.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint16_t>(key);
    return 0;
}

TShiftState ShiftStateOf(const QKeyEvent& event)
{
    TShiftState shift = 0;
    if (event.modifiers() & Qt::ShiftModifier)
        shift |= ssShift;
    if (event.modifiers() & Qt::AltModifier)
        shift |= ssAlt;
    if (event.modifiers() & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

} // namespace zn
