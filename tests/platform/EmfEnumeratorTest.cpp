// What the export and the search read back from a page: each text with the
// font and colour in effect where it was drawn.
#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/Metafile.h"

#include "EmfTestSupport.h"

#include <gtest/gtest.h>
#include <uemf.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zn {
namespace {

using emftest::RecordPage;

// Each text record of an EMF byte stream becomes one Seen: its decoded text and reference point,
// plus the font and colour state the enumerator reports with that record. The tests record a page
// or build single records with libuemf, then compare what is read back with values worked out by
// hand. Seen holds its strings itself, so a result does not depend on the walk that produced it.
struct Seen {
    std::string text;
    TPoint at;
    std::string face;
    int32_t height;
    int32_t weight;
    uint32_t color;
};

// A positive stopAfter ends the walk once that many texts are stored. The default -1 never equals
// a size, so the whole page is read. Zero would not stop it either, because the comparison comes
// after the push.
std::vector<Seen> collect(const std::vector<uint8_t>& emf, int stopAfter = -1)
{
    std::vector<Seen> out;
    emf::Enumerate(emf, [&](const emf::Record& r, const emf::DcState& s) {
        if (r.type == emf::EMR_EXTTEXTOUTW || r.type == emf::EMR_EXTTEXTOUTA) {
            const auto t = emf::ReadTextRecord(r);
            // The initialisers run from left to right, so a text that cannot be decoded throws at
            // value() before t is dereferenced.
            out.push_back({emf::RecordText(r).value(), t->reference, s.font.FaceName, s.font.Height, s.font.Weight,
                           s.textColor});
            if (static_cast<int>(out.size()) == stopAfter)
                return false;
        }
        return true;
    });
    return out;
}

TEST(EmfEnumerator, HandsEachTextWithTheFontAndColourBeforeIt)
{
    const TMetafile metafile = RecordPage(300, 300, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("Arial");
        canvas.Font().SetSize(10);
        canvas.Font().SetStyle(fsBold);
        canvas.Font().SetColor(clRed);
        canvas.TextOut(10, 20, "Totale");
        canvas.Font().SetName("Courier New");
        canvas.Font().SetStyle(0);
        canvas.Font().SetColor(clBlue);
        canvas.TextOut(30, 40, "\xE2\x82\xAC 12,50");  // the euro sign
    });
    const std::vector<Seen> seen = collect(metafile.Bytes());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Totale");
    EXPECT_EQ(seen[0].at, (TPoint{10, 20}));
    EXPECT_EQ(seen[0].face, "Arial");
    // 10 points at 96 pixels per inch are 10 * 96 / 72 = 13.3, so 13; the negative sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(seen[0].height, -13);
    EXPECT_EQ(seen[0].weight, 700);
    // Colours keep red in the lowest byte, so red is 0x0000FF here and blue below is 0xFF0000.
    EXPECT_EQ(seen[0].color, 0x0000FFu);
    EXPECT_EQ(seen[1].text, "\xE2\x82\xAC 12,50");
    EXPECT_EQ(seen[1].face, "Courier New");
    EXPECT_EQ(seen[1].weight, 400);
    EXPECT_EQ(seen[1].color, 0xFF0000u);
    EXPECT_EQ(collect(metafile.Bytes(), 1).size(), 1u);  // the callback stops the walk
}

TEST(EmfEnumerator, AnsiAndWideTextRecordsGiveTheSameText)
{
    // An EMR_EXTTEXTOUTA made with libuemf: "caff\xE8" in Windows-1252.
    char ansi[] = "caff\xE8";
    uint32_t dx[5] = {7, 7, 7, 7, 7};
    // The count of 5 leaves out the terminating null, and the 1 is the bytes per character; the
    // wide variant below passes 2. dx needs one advance for each character counted.
    char* emrtext = emrtext_set(U_POINTL{5, 6}, 5, 1, ansi, 0, U_RECTL{0, 0, -1, -1}, dx);
    char* record = U_EMREXTTEXTOUTA_set(U_RECTL{0, 0, -1, -1}, U_GM_COMPATIBLE, 0, 0, reinterpret_cast<PU_EMRTEXT>(emrtext));
    const uint32_t size = reinterpret_cast<U_EMR*>(record)->nSize;
    // The record only views libuemf's buffer through the span, so the buffers are freed after the
    // last read.
    const emf::Record a{emf::EMR_EXTTEXTOUTA, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record), size)};
    EXPECT_EQ(emf::RecordText(a).value(), "caff\xC3\xA8");

    uint16_t wide[] = {'c', 'a', 'f', 'f', 0xE8};
    char* emrtextW = emrtext_set(U_POINTL{5, 6}, 5, 2, wide, 0, U_RECTL{0, 0, -1, -1}, dx);
    char* recordW = U_EMREXTTEXTOUTW_set(U_RECTL{0, 0, -1, -1}, U_GM_COMPATIBLE, 0, 0, reinterpret_cast<PU_EMRTEXT>(emrtextW));
    const uint32_t sizeW = reinterpret_cast<U_EMR*>(recordW)->nSize;
    const emf::Record w{emf::EMR_EXTTEXTOUTW, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(recordW), sizeW)};
    // The ANSI result was already checked through value(), so equality also proves that the wide
    // record decoded; two empty results could not pass.
    EXPECT_EQ(emf::RecordText(w), emf::RecordText(a));
    std::free(emrtext);
    std::free(record);
    std::free(emrtextW);
    std::free(recordW);
}

TEST(EmfEnumerator, ATextReadIntoAStringReplacesItOrLeavesItForABrokenRecord)
{
    // ASCII, then e-grave, a pair of surrogates (U+1F600), a lone surrogate, ASCII.
    uint16_t wide[] = {'A', 'b', 0xE8, 0xD83D, 0xDE00, 0xDC00, 'z'};
    uint32_t dx[7] = {7, 7, 7, 7, 7, 7, 7};
    char* emrtext = emrtext_set(U_POINTL{5, 6}, 7, 2, wide, 0, U_RECTL{0, 0, -1, -1}, dx);
    char* record = U_EMREXTTEXTOUTW_set(U_RECTL{0, 0, -1, -1}, U_GM_COMPATIBLE, 0, 0, reinterpret_cast<PU_EMRTEXT>(emrtext));
    const uint32_t size = reinterpret_cast<U_EMR*>(record)->nSize;
    const emf::Record w{emf::EMR_EXTTEXTOUTW, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record), size)};

    std::string text = "what the string held before, longer than the text";
    ASSERT_TRUE(emf::ReadRecordText(w, text));
    // The surrogate pair becomes one four-byte sequence, F0 9F 98 80. The lone DC00 becomes U+FFFD
    // (EF BF BD), and the z after it is still read.
    EXPECT_EQ(text, "Ab\xC3\xA8\xF0\x9F\x98\x80\xEF\xBF\xBDz");
    EXPECT_EQ(emf::RecordText(w), text);

    // A character count that runs past the record.
    std::vector<uint8_t> broken(reinterpret_cast<const uint8_t*>(record), reinterpret_cast<const uint8_t*>(record) + size);
    const uint32_t tooMany = 1000;
    // Offset 44 is the character count: 8 bytes of type and size, 16 of bounds, 4 of graphics
    // mode, 8 of scales and 8 of reference point come before it. 1000 wide characters need 2000
    // bytes, far more than the span holds.
    std::memcpy(broken.data() + 44, &tooMany, 4);
    const emf::Record b{emf::EMR_EXTTEXTOUTW, std::span<const uint8_t>(broken)};
    text = "kept";
    EXPECT_FALSE(emf::ReadRecordText(b, text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(emf::RecordText(b));
    std::free(emrtext);
    std::free(record);
}

TEST(EmfEnumerator, EmptyTextGivesAnEmptyItem)
{
    const TMetafile metafile = RecordPage(10, 10, [&](TMetafileCanvas& canvas) {
        canvas.TextOut(1, 2, "");
    });
    const std::vector<Seen> seen = collect(metafile.Bytes());
    // An empty string still leaves a text record, and it decodes to an empty string rather than to
    // a failure.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "");
}

TEST(EmfEnumerator, SavedMetafileLoadsBackWithItsSize)
{
    const TMetafile metafile = RecordPage(794, 1123, [&](TMetafileCanvas& canvas) {
        canvas.Rectangle(0, 0, 10, 10);
    });
    std::vector<uint8_t> bytes = metafile.SaveToBytes();
    const size_t size = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3, 4});  // whatever follows in a stream
    TMetafile loaded;
    // The result is the metafile's own length, not size + 4, so a reader can continue with the
    // data behind it.
    EXPECT_EQ(loaded.LoadFromPrefix(bytes), size);
    EXPECT_EQ(loaded.Width(), 794);
    EXPECT_EQ(loaded.Height(), 1123);
    EXPECT_TRUE(loaded.Enhanced());
}

} // namespace
} // namespace zn
