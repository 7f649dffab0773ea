/*
 * Holds the one settings object, built on first use and shared by reference.
 */
#include "platform/FormatSettings.h"

namespace zn {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

} // namespace zn
