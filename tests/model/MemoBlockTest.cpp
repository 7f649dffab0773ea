// The string-list block in both of its forms, against byte fixtures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ReportFileTestSupport.h"
#include "model/EngineState.h"
#include "model/MemoBlock.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

namespace zn {
namespace {

// A fixture written as hex, as bytes.
std::vector<uint8_t> Hex(std::string_view text)
{
    const std::string bytes = test::Hex(text);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

class MemoBlockTest : public ::testing::Test {
protected:
    MemoBlockTest() : saved_(FileVersion) {}
    ~MemoBlockTest() override { FileVersion = saved_; }

    // Reads one block of a file of `version` from `bytes`.
    std::vector<std::string> Read(uint8_t version, const std::vector<uint8_t>& bytes)
    {
        FileVersion = version;
        stream.Clear();
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        list.Clear();
        list.Add("left over");
        ReadMemoBlock(stream, list);
        return Lines(list);
    }
    std::vector<std::string> Read(uint8_t version, const std::string& hex) { return Read(version, Hex(hex)); }

    TMemoryStream stream;
    TStringList list;

private:
    uint8_t saved_;
};

using V = std::vector<std::string>;

TEST_F(MemoBlockTest, CountedForm)
{
    // Three lines: "ab", "", and the euro sign (0x80).
    EXPECT_EQ(Read(26, "03 00  02 00 61 62  00 00  01 00 80  7A"), (V{"ab", "", "€"}));
    EXPECT_EQ(stream.Position(), 11);
    EXPECT_EQ(Read(29, "00 00"), V{});
    // Lines end neither at CR nor at NUL in this form.
    EXPECT_EQ(Read(29, "01 00  05 00 61 0D 00 0A 62"), (V{std::string("a\r\0\nb", 5)}));
}

TEST_F(MemoBlockTest, CountedFormStopsAtTheEndOfTheStream)
{
    EXPECT_EQ(Read(26, "05 00  01 00 78"), (V{"x"}));             // more lines announced than there are
    EXPECT_EQ(Read(26, "01 00  10 00 61 62 63"), (V{"abc"}));     // a line cut short keeps its bytes
    EXPECT_EQ(Read(26, "02 00  01 00 61  07"), (V{"a"}));         // a length cut in half
    EXPECT_EQ(Read(26, "01"), V{});                               // a count cut in half
    EXPECT_EQ(Read(26, std::vector<uint8_t>{}), V{});
    EXPECT_EQ(stream.Position(), 0);
    // Announcing 65535 lines of 65535 bytes allocates no more than is there.
    EXPECT_EQ(Read(26, "FF FF  FF FF 41"), (V{"A"}));
}

TEST_F(MemoBlockTest, CountedLinesOfAnyLengthAreReadWhole)
{
    std::vector<uint8_t> bytes = Hex("01 00  D0 07"); // one line of 2000 bytes
    bytes.insert(bytes.end(), 2000, 'q');
    EXPECT_EQ(Read(26, bytes), (V{std::string(2000, 'q')}));
}

TEST_F(MemoBlockTest, TerminatedForm)
{
    // CR ends a line, an empty line between two CRs counts, LF belongs to
    // the line, NUL ends the list and the stream stays right after it.
    EXPECT_EQ(Read(25, "61 62 0D 0D 63 0A 64 00 7A"), (V{"ab", "", "c\nd"}));
    EXPECT_EQ(stream.Position(), 8);
    // A line end right before the NUL, or a NUL first, adds no empty line.
    EXPECT_EQ(Read(25, "61 62 0D 00"), (V{"ab"}));
    EXPECT_EQ(Read(25, "00 61"), V{});
    EXPECT_EQ(stream.Position(), 1);
    EXPECT_EQ(Read(21, "61 00"), (V{"a"}));
    // Windows-1252 text.
    EXPECT_EQ(Read(25, "50 65 72 F2 20 80 00"), (V{"Però €"}));
}

TEST_F(MemoBlockTest, TerminatedFormEndsAtTheEndOfTheStream)
{
    EXPECT_EQ(Read(25, "61 62 0D 63 64"), (V{"ab", "cd"}));
    EXPECT_EQ(Read(25, "61 0D"), (V{"a"}));
    EXPECT_EQ(Read(25, std::vector<uint8_t>{}), V{});
}

TEST_F(MemoBlockTest, TerminatedLinesLongerThan255BytesAreKeptWhole)
{
    std::vector<uint8_t> bytes(300, 'a');
    bytes.push_back(13);
    bytes.insert(bytes.end(), 5000, 'b'); // longer than any read buffer
    bytes.push_back(0);
    bytes.push_back('z');
    EXPECT_EQ(Read(25, bytes), (V{std::string(300, 'a'), std::string(5000, 'b')}));
    EXPECT_EQ(stream.Position(), 5302);
}

TEST_F(MemoBlockTest, WritingUsesTheCountedFormInEveryVersion)
{
    TStringList lines;
    lines.Add("ab");
    lines.Add("");
    lines.Add("è€");
    FileVersion = 21;
    WriteMemoBlock(stream, lines);
    EXPECT_EQ(stream.Bytes(), Hex("03 00  02 00 61 62  00 00  02 00 E8 80"));

    stream.Clear();
    WriteMemoBlock(stream, TStringList());
    EXPECT_EQ(stream.Bytes(), Hex("00 00"));
}

TEST_F(MemoBlockTest, WritingCutsLinesTo1024Bytes)
{
    TStringList lines;
    lines.Add(std::string(1500, 'a'));
    lines.Add(std::string(1024, 'b'));
    WriteMemoBlock(stream, lines);
    std::vector<uint8_t> expected = Hex("02 00  00 04");
    expected.insert(expected.end(), 1024, 'a');
    const std::vector<uint8_t> second = Hex("00 04");
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), 1024, 'b');
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(MemoBlockTest, WritingRefusesMoreThan65535Lines)
{
    TStringList lines;
    for (int i = 0; i < 65535; ++i)
        lines.Add("");
    WriteMemoBlock(stream, lines);
    EXPECT_EQ(stream.Size(), 2 + 65535 * 2);
    EXPECT_EQ(stream.Bytes()[0], 0xFF);
    EXPECT_EQ(stream.Bytes()[1], 0xFF);

    stream.Clear();
    lines.Add("");
    EXPECT_THROW(WriteMemoBlock(stream, lines), Exception);
    EXPECT_EQ(stream.Size(), 0);
}

} // namespace
} // namespace zn
