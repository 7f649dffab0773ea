#pragma once
// Amounts in Italian words and the small text and number helpers of the
// built-in functions (NUMBERTOLETTER, FILLSTR, CEIL, FLOOR, PHRASECASE) and
// of the interleaved page number.
#include <cstdint>
#include <string>

namespace zn {

// Largest repeat count that RepeatText accepts; a larger one is an error
// rather than an attempt to build a text of gigabytes.
constexpr int32_t MaxRepeatCount = 1000000;

// The amount in Italian words. Value is a currency amount: a 64-bit count of
// ten-thousandths (four fixed decimals).
std::string NumberToLetters(int64_t value);

// S repeated Count times; empty when Count is 0 or less. Raises zn::Exception
// when Count is above MaxRepeatCount.
std::string RepeatText(int32_t count, const std::string& s);

// The truncated X, plus 1 when X has a positive fraction (-1.5 gives -1).
// Raises zn::Exception when the result does not fit in 32 bits.
int32_t IntCeil(double x);

// The truncated X, minus 1 when X has a negative fraction (-1.5 gives -2).
// Raises zn::Exception when the result does not fit in 32 bits.
int32_t IntFloor(double x);

// S lower-cased, then every letter at the start or after a non-letter put in
// upper case. Only the ASCII letters count as letters and change case.
std::string CapitalizeWords(const std::string& s);

// Position (from 1) of the first entry of PageOrder equal to PageIndex over
// the whole array; 0 when no entry holds it.
int32_t PageOrderPosition(int32_t pageIndex);

} // namespace zn
