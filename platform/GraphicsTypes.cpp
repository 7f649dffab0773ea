#include "platform/GraphicsTypes.h"

namespace zn {

uint32_t ColorToRGB(TColor color)
{
    const uint32_t value = static_cast<uint32_t>(color);
    const uint32_t high = value >> 24;
    if (high == 0xFF || high == 0x80) {
        // The classic light scheme: a page drawn on any machine looks the same.
        switch (value & 0xFF) {
        case 0: return 0xC8C8C8;   // scroll bar
        case 1: return 0x808000;   // desktop
        case 5: return 0xFFFFFF;   // window
        case 8: return 0x000000;   // window text
        case 15: return 0xC0C0C0;  // button face
        case 16: return 0x808080;  // button shadow
        case 18: return 0x000000;  // button text
        case 20: return 0xFFFFFF;  // button highlight
        default: return 0xC0C0C0;
        }
    }
    if (color == clNone || color == clDefault)
        return 0;
    return value & 0x00FFFFFF;
}

} // namespace zn
