#pragma once
// The built-in functions of report expressions (conversions, texts,
// mathematics, lira and euro amounts), called by the report's resolver.
// The aggregate functions are not among them.
#include <cstdint>
#include <string>

#include "expr/ResolveIdentifier.h" // ExprArgs
#include "platform/Variant.h"

namespace zn {

// Lire per euro, as a currency value (ten-thousandths): 1936.27.
inline constexpr int64_t EuroRateCurrency = 19362700;

// Runs the built-in function upperName (trimmed and upper-cased) on the
// argument texts. Returns false, doing nothing, when no built-in function
// has that name. Otherwise returns true: a wrong argument count records the
// count error as a build error and leaves value unassigned; a failing
// evaluation, conversion or operation raises zn::Exception, also leaving
// value unassigned.
bool RunBuiltinFunction(const std::string& upperName, const ExprArgs& args, Variant& value);

// Records the build error of a function call that failed. While the
// aggregate pre-pass evaluates the arguments of IF nothing is recorded: the
// call then only has no value, and IF goes on with its other arguments (the
// branch fails again, and is recorded, if the build itself takes it).
void RecordFunctionError(const std::string& message);

} // namespace zn
