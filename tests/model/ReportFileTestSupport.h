#pragma once
// Report-file fixtures written by hand as hex: pairs of hex digits, with
// blanks anywhere, and 'text' for the ASCII bytes of a text; the page record
// they share, and the checks of a read of damaged bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Page.h"
#include "model/Report.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/Stream.h"

namespace zn::test {

inline std::string Hex(std::string_view text)
{
    std::string bytes;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'') {
            const size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) {
                ADD_FAILURE() << "unclosed text in fixture";
                return bytes;
            }
            bytes.append(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            if (i + 1 >= text.size() || digit(c) < 0 || digit(text[i + 1]) < 0) {
                ADD_FAILURE() << "bad hex in fixture at " << i;
                return bytes;
            }
            bytes.push_back(static_cast<char>(digit(c) * 16 + digit(text[i + 1])));
            i += 2;
        }
    }
    return bytes;
}

inline std::string Dump(std::string_view bytes)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (i > 0)
            text.push_back(i % 16 == 0 ? '\n' : ' ');
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

inline void ReadReport(TznReport& report, std::string_view bytes)
{
    TMemoryStream stream;
    stream.WriteBytes(bytes);
    stream.SetPosition(0);
    report.ReadFromStream(stream);
}

inline std::string WriteReport(TznReport& report)
{
    TMemoryStream stream;
    report.WriteToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Compares byte strings, showing both as hex when they differ.
#define EXPECT_SAME_BYTES(actual, expected)                                                                     \
    EXPECT_TRUE((actual) == (expected)) << "actual:\n"                                                          \
                                        << ::zn::test::Dump(actual) << "\nexpected:\n"                          \
                                        << ::zn::test::Dump(expected)

// The page record of an empty A4 portrait page, version 29 (53 bytes).
inline constexpr std::string_view A4PageV29 =
    "09000000 34080000 9A0B0000"          // paper 9, 2100 x 2970 tenths of a millimetre
    "26000000 26000000 26000000 39000000" // margins 38, 38, 38, 57
    "00"                                  // portrait
    "FFFF FFFF 0000 0000"                 // header on first, footer on last, table header, append
    "00000000 00000000"                   // columns, gap
    "64000000 64000000";                  // scale 100 %, 100 %

inline std::string A4() { return std::string(A4PageV29); }

// The box a damaged body shows.
inline const std::string DamageText = "Non è stato possibile terminare la fase di caricamento del report.\n\r"
                                      "Probabilmente il report è corrotto, o contiene componenti non inseriti "
                                      "all'interno del progetto.";

// Reads bytes that may be damaged anywhere and checks what must hold whatever
// the damage: the report keeps a page and the damage box comes once at most.
// damaged, where given, tells whether it came.
inline void ReadDamaged(TznReport& report, ScopedMessageBoxRecorder& boxes, const std::string& bytes,
                        bool* damaged = nullptr)
{
    if (damaged)
        *damaged = false;
    boxes.Clear();
    try {
        ReadReport(report, bytes);
    } catch (const Exception&) {
        // Declared names that are no identifiers and old band sources of
        // another class reach the caller.
    }
    ASSERT_GE(report.Pages->Count(), 1);
    int damageBoxes = 0;
    for (const MessageBoxCall& call : boxes.Calls())
        if (call.text == DamageText)
            ++damageBoxes;
    ASSERT_LE(damageBoxes, 1);
    if (damaged)
        *damaged = damageBoxes == 1;
}

} // namespace zn::test
