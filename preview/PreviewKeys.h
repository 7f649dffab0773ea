#pragma once
// Keys, shift states and mouse buttons as the preview window's handlers
// receive them (virtual-key codes), and their translation from Qt events.
#include <cstdint>

class QKeyEvent;

namespace zn {

// Shift state: a set of these bits.
using TShiftState = uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Virtual-key codes the preview binds.
inline constexpr uint16_t VK_BACK = 8;
inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_SPACE = 32;
inline constexpr uint16_t VK_PRIOR = 33;
inline constexpr uint16_t VK_NEXT = 34;
inline constexpr uint16_t VK_END = 35;
inline constexpr uint16_t VK_HOME = 36;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_ADD = 107;       // keypad plus
inline constexpr uint16_t VK_SUBTRACT = 109;  // keypad minus
inline constexpr uint16_t VK_F2 = 113;
inline constexpr uint16_t VK_F3 = 114;
inline constexpr uint16_t VK_F10 = 121;
inline constexpr uint16_t VK_F11 = 122;
inline constexpr uint16_t VK_OEM_PLUS = 187;  // plus key of the main keyboard
inline constexpr uint16_t VK_OEM_MINUS = 189; // minus key of the main keyboard

// The virtual-key code of a key event; 0 for a key without one here.
uint16_t VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(const QKeyEvent& event);

} // namespace zn
