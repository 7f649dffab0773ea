#pragma once
// Helpers of the report's resolver of names and function calls in report
// expressions (the resolver itself is TznReport::ResolveIdentifier).
#include "platform/Variant.h"

#include <string>
#include <vector>

namespace zn {

class TznFunctionLibrary;

// The raw argument texts of a function call, as the evaluator split them.
using ExprArgs = std::vector<std::string>;

// Offers Name to one function library: when the library knows it (its
// sorted FunctionNames, case ignored), calls it with copies of P1 to P3 and
// Result and returns true; otherwise returns false and leaves Result alone.
bool DispatchLibraryFunction(TznFunctionLibrary& library, const std::string& name, const Variant& p1,
                             const Variant& p2, const Variant& p3, Variant& result);

} // namespace zn
