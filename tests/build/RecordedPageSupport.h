#pragma once
// What the band and page-building tests read back from a recorded page:
// its texts with their reference points and its rectangles, in drawing
// order, through the record walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/EmfRecords.h"
#include "platform/UnicodeText.h"

namespace zn::recordedpage {

// A text drawn at (x, y), page pixels.
struct Text {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Text&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Text& t)
{
    return os << "\"" << t.text << "\"@(" << t.x << "," << t.y << ")";
}

// The texts of EMF bytes, in drawing order.
inline std::vector<Text> TextsOf(std::span<const uint8_t> emfBytes)
{
    std::vector<Text> texts;
    emf::Enumerate(emfBytes, [&](const emf::Record& r, const emf::DcState&) {
        if (auto text = emf::ReadTextRecord(r))
            texts.push_back(
                {text->wide ? unicode::Utf16ToUtf8(text->units) : text->bytes, text->reference.X, text->reference.Y});
        return true;
    });
    return texts;
}

// The rectangles (left, top, right, bottom) of EMF bytes, in drawing order.
inline std::vector<TRect> RectanglesOf(std::span<const uint8_t> emfBytes)
{
    std::vector<TRect> rects;
    emf::Enumerate(emfBytes, [&](const emf::Record& r, const emf::DcState&) {
        if (r.type == emf::EMR_RECTANGLE && r.fits(8, 16))
            rects.push_back(r.rectAt(8));
        return true;
    });
    return rects;
}

} // namespace zn::recordedpage
