#pragma once
// The value of every expression, report value and function result: a small
// tagged value with the conversions, comparisons and arithmetic that report
// expressions use.
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zn {

// The order of the kinds is the order of the alternatives held inside Variant.
enum class VarType : uint8_t {
    Empty,    // unassigned: a name without a value
    Null,     // a value that is explicitly absent
    Integer,  // 64-bit; arithmetic that would overflow gives a Double instead
    Double,
    Currency, // fixed point: a 64-bit count of ten-thousandths
    Date,     // a date-time: days since 30/12/1899, the time as the fraction
    String,   // UTF-8
    Boolean,
};

class Variant {
public:
    Variant() = default;
    // Every integer type but bool and char (a character is no number here).
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Variant(T value) : data_(fromIntegral(value)) {}
    Variant(double value) : data_(std::in_place_type<double>, value) {}
    Variant(bool value) : data_(std::in_place_type<bool>, value) {}
    Variant(const char* value) : data_(std::in_place_type<std::string>, value) {}
    Variant(std::string value) : data_(std::in_place_type<std::string>, std::move(value)) {}

    static Variant Null();
    static Variant FromCurrency(int64_t times10000);
    static Variant FromDate(double dateTime);

    VarType type() const { return static_cast<VarType>(data_.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isString() const { return type() == VarType::String; }
    bool isBoolean() const { return type() == VarType::Boolean; }
    bool isDate() const { return type() == VarType::Date; }
    bool isCurrency() const { return type() == VarType::Currency; }
    // Integer, Double, Currency or Date.
    bool isNumeric() const;

    // The stored value of the matching kind, without conversion.
    int64_t integerValue() const { return std::get<int64_t>(data_); }
    double doubleValue() const { return std::get<double>(data_); }
    int64_t currencyValue() const { return std::get<CurrencyValue>(data_).times10000; }
    double dateValue() const { return std::get<DateValue>(data_).days; }
    const std::string& stringValue() const { return std::get<std::string>(data_); }
    bool booleanValue() const { return std::get<bool>(data_); }

    // Conversions. Each raises zn::Exception when the value does not convert:
    // Null, a text that is no number, a number out of range. Empty converts
    // to 0, false or the empty text; a boolean counts as -1 (true) or 0.
    double toDouble() const;
    int64_t toInt64() const;   // a real number is rounded, halves to even
    int32_t toInt32() const;   // as toInt64, and it must fit in 32 bits
    int64_t toCurrency() const; // ten-thousandths, rounded halves to even
    bool toBoolean() const;    // numbers: non-zero; texts: "True", "False" or a number
    // Numbers through IntToStr, FloatToStr and CurrToStr, dates through
    // DateTimeToStr, booleans as "True" or "False"; Null and Empty give "".
    std::string toString() const;

    // Same kind and same stored value. Expression comparison is VarCompare.
    bool operator==(const Variant&) const = default;

private:
    struct NullValue {
        bool operator==(const NullValue&) const = default;
    };
    struct CurrencyValue {
        int64_t times10000;
        bool operator==(const CurrencyValue&) const = default;
    };
    struct DateValue {
        double days;
        bool operator==(const DateValue&) const = default;
    };
    using Data = std::variant<std::monostate, NullValue, int64_t, double, CurrencyValue, DateValue, std::string, bool>;

    // An unsigned value beyond the 64-bit signed range becomes a Double.
    template <std::integral T>
    static Data fromIntegral(T value)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (value > static_cast<uint64_t>(INT64_MAX))
                return Data(std::in_place_type<double>, static_cast<double>(value));
        }
        return Data(std::in_place_type<int64_t>, static_cast<int64_t>(value));
    }

    Data data_;
};

// The plain text of a value (Null and Empty give the empty text).
inline std::string VarToStr(const Variant& value) { return value.toString(); }

// Operators of report expressions. Each raises zn::Exception when it cannot
// be applied (a text that is no number, a division by zero, a real result
// that is infinite or not a number). Null in an operand gives Null, except
// for the Null rules of VarAnd and VarOr.
Variant VarAdd(const Variant& a, const Variant& b);     // numbers add, two texts join
Variant VarSub(const Variant& a, const Variant& b);
Variant VarMul(const Variant& a, const Variant& b);
Variant VarDivide(const Variant& a, const Variant& b);  // always as real numbers
Variant VarIntDiv(const Variant& a, const Variant& b);  // truncated quotient of integers
Variant VarMod(const Variant& a, const Variant& b);     // remainder, sign of the dividend
Variant VarAnd(const Variant& a, const Variant& b);     // logical for booleans, else bitwise
Variant VarOr(const Variant& a, const Variant& b);
Variant VarPower(const Variant& a, const Variant& b);   // a raised to b, as real numbers

// Order of two values: negative, 0 or positive. Numbers compare numerically,
// two texts by their character codes (case-sensitive), a text with a number
// as a number (raises when the text is no number); Null equals only Null and
// is less than any other value; Empty counts as 0 or as the empty text.
int VarCompare(const Variant& a, const Variant& b);

} // namespace zn
