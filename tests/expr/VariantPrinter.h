#pragma once
// Readable Variant values in test failure messages (found by GoogleTest
// through argument-dependent lookup). Internal linkage: every test file that
// includes it gets its own copy.
#include "platform/Variant.h"

#include <ostream>

namespace zn {

static inline void PrintTo(const Variant& v, std::ostream* os)
{
    static const char* const kinds[] = {"Empty", "Null", "Integer", "Double", "Currency", "Date", "String", "Boolean"};
    *os << kinds[static_cast<int>(v.type())];
    switch (v.type()) {
    case VarType::Integer:
        *os << ' ' << v.integerValue();
        break;
    case VarType::Double:
        *os << ' ' << v.doubleValue();
        break;
    case VarType::Currency:
        *os << ' ' << v.currencyValue() << "/10000";
        break;
    case VarType::Date:
        *os << ' ' << v.dateValue();
        break;
    case VarType::String:
        *os << " '" << v.stringValue() << "'";
        break;
    case VarType::Boolean:
        *os << ' ' << (v.booleanValue() ? "true" : "false");
        break;
    default:
        break;
    }
}

} // namespace zn
