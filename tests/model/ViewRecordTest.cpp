// The common part of the object record against byte fixtures written from
// the record's layout, in the versions that change it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ReportFileTestSupport.h"
#include "model/EngineState.h"
#include "model/View.h"
#include "platform/Exception.h"
#include "platform/Stream.h"

namespace zn {
namespace {

// These tests read and write the common object record through TznView and compare it with bytes
// laid out by hand. The global FileVersion decides how a record is read: whether coordinates are
// scaled, whether visibility and name are present, and whether text blocks are terminated or
// counted. The fixture loads bytes into a memory stream, sets the version and reads them over an
// existing object, so fields that a record lacks keep their earlier values. Further tests cover
// writing, the page number that a subreport object appends, and the scaling of old coordinates.
class NamedView : public TznView {
public:
    explicit NamedView(TznReport* report) : TznView(report, "TznMemoView") {}
};

// A fixture written as hex, as bytes.
std::vector<uint8_t> Hex(std::string_view text)
{
    // The helper's characters are copied one by one into uint8_t, the element type of
    // stream.Bytes(), so the two can be compared directly.
    const std::string bytes = test::Hex(text);
    return {bytes.begin(), bytes.end()};
}

// Replaces the stream's content and rewinds it. Without the rewind, reading would start at the end
// and find nothing.
void Load(TMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
}

class ViewRecordTest : public ::testing::Test {
protected:
    // FileVersion is global, so the value found here is put back by the destructor and no test's
    // version reaches the next one.
    ViewRecordTest() : saved_(FileVersion) {}
    ~ViewRecordTest() override { FileVersion = saved_; }

    // Reads `bytes` as one common record of a file of `version`.
    void Read(uint8_t version, const std::vector<uint8_t>& bytes)
    {
        // The version must be set before the load, which goes by it. The view is not reset: what
        // the record does not hold stays as the test left it.
        FileVersion = version;
        Load(stream, bytes);
        view.LoadFromStream(stream);
    }

    TMemoryStream stream;
    // Without a report no other object can hold a name, so this one starts as "Memo1".
    NamedView view{nullptr};

private:
    uint8_t saved_;
};

// Position (100, 200), size 108 x 54, up to and with the Format word.
const std::string Fixed =
    "64 00 00 00  C8 00 00 00  6C 00 00 00  36 00 00 00" // X, Y, Width, Height
    " 02 00  0F 00"                                       // Flags, FrameSides
    " 01 00 00 00  FF 00 00 00"                           // FrameWidth, FrameColor (red)
    " 03 00"                                              // FrameStyle
    " FF FF FF 00"                                        // FillColor (white)
    " 2C 02 00 00";                                       // Format $22C
// "0.00" and the two lines "Riga 1", "[Nome]" in the terminated form.
const std::string TerminatedBlocks = " 30 2E 30 30 00"
                                     " 52 69 67 61 20 31 0D 5B 4E 6F 6D 65 5D 00";
// Hidden, named "Testo".
const std::string VisibleAndName = " 00  05 54 65 73 74 6F";

TEST_F(ViewRecordTest, Version23IsScaledAndCarriesVisibleAndName)
{
    // The scaled values are value x 1123 / 1088, rounded: 100 gives 103.2 and so 103, 54 gives
    // 55.7 and so 56.
    Read(23, Hex(Fixed + TerminatedBlocks + VisibleAndName));
    EXPECT_EQ(view.X, 103);
    EXPECT_EQ(view.Y, 206);
    EXPECT_EQ(view.Width, 111);
    EXPECT_EQ(view.Height, 56);
    EXPECT_EQ(view.Flags, 2);
    EXPECT_EQ(view.FrameSides, 15);
    EXPECT_EQ(view.FrameWidth, 1);
    EXPECT_EQ(view.FrameColor, 0x0000FF);
    EXPECT_EQ(view.FrameStyle, 3);
    EXPECT_EQ(view.FillColor, 0xFFFFFF);
    EXPECT_EQ(view.Format, 0x22Cu);
    EXPECT_EQ(view.FormatString, "0.00");
    // The byte 0D separates the two memo lines and 00 ends the block.
    ASSERT_EQ(view.Memo.Count(), 2);
    EXPECT_EQ(view.Memo.Strings(0), "Riga 1");
    EXPECT_EQ(view.Memo.Strings(1), "[Nome]");
    EXPECT_FALSE(view.Visible);
    EXPECT_EQ(view.Name, "Testo");
    // Nothing of the record is left unread.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(ViewRecordTest, Version24IsNotScaled)
{
    // The same bytes as for version 23, so the coordinates differ by the version alone.
    Read(24, Hex(Fixed + TerminatedBlocks + VisibleAndName));
    EXPECT_EQ(view.X, 100);
    EXPECT_EQ(view.Y, 200);
    EXPECT_EQ(view.Width, 108);
    EXPECT_EQ(view.Height, 54);
    EXPECT_EQ(view.Name, "Testo");
}

TEST_F(ViewRecordTest, Version22HasNeitherVisibleNorName)
{
    // The bytes for visibility and name are supplied although this version has none; they must
    // stay unread.
    Read(22, Hex(Fixed + TerminatedBlocks + VisibleAndName));
    EXPECT_EQ(view.X, 103);
    EXPECT_EQ(view.Name, "Memo1");
    EXPECT_TRUE(view.Visible);
    // 38 bytes up to Format, 5 for "0.00" with its terminator and 14 for the memo block make 57.
    EXPECT_EQ(stream.Position(), 57); // right after the memo block
}

TEST_F(ViewRecordTest, Version26ReadsCountedBlocks)
{
    // A counted block is a 16-bit number of lines, then for each line a 16-bit length and its
    // characters, low byte first. "04 00" stands before the four characters of "0.00".
    Read(26, Hex(Fixed +
                 " 01 00  04 00 30 2E 30 30"
                 " 02 00  06 00 52 69 67 61 20 31  06 00 5B 4E 6F 6D 65 5D" +
                 VisibleAndName));
    EXPECT_EQ(view.X, 100);
    EXPECT_EQ(view.FormatString, "0.00");
    ASSERT_EQ(view.Memo.Count(), 2);
    EXPECT_EQ(view.Memo.Strings(1), "[Nome]");
    EXPECT_EQ(view.Name, "Testo");
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(ViewRecordTest, AFormatBlockWithoutLinesIsAnEmptyFormatString)
{
    // An old value, so that the empty string checked below must come from the record.
    view.FormatString = "vecchio";
    Read(29, Hex(Fixed + " 00 00  00 00" + VisibleAndName));
    EXPECT_EQ(view.FormatString, "");
    EXPECT_EQ(view.Memo.Count(), 0);
    EXPECT_EQ(view.Name, "Testo");
}

TEST_F(ViewRecordTest, FieldsBeyondTheEndKeepTheirValues)
{
    view.Width = 77;
    view.Height = 88;
    view.Flags = 4;
    // Ten bytes: X, Y and half of Width. A field cut off in the middle is not taken over in part,
    // so Width stays 77.
    Read(29, Hex("05 00 00 00  06 00 00 00  09 00"));
    EXPECT_EQ(view.X, 5);
    EXPECT_EQ(view.Y, 6);
    EXPECT_EQ(view.Width, 77);
    EXPECT_EQ(view.Height, 88);
    EXPECT_EQ(view.Flags, 4);
    EXPECT_EQ(view.FrameWidth, 1);
    EXPECT_EQ(view.Name, "Memo1");
    EXPECT_TRUE(view.Visible);
}

TEST_F(ViewRecordTest, WritingGivesTheVersion29Record)
{
    view.X = 100;
    view.Y = 200;
    view.Width = 108;
    view.Height = 54;
    view.Flags = 2;
    view.FrameSides = 15;
    view.FrameColor = 0x0000FF;
    view.FrameStyle = 3;
    view.FillColor = 0xFFFFFF;
    view.Format = 0x22C;
    view.FormatString = "0.00";
    view.Memo.Add("Riga 1");
    view.Memo.Add("[Nome]");
    view.Visible = false;
    view.SetName("Però");
    FileVersion = 29;
    view.SaveToStream(stream);
    // FrameWidth was not set above because its default of 1 is what the fixture holds. The "ò" is
    // stored as the single byte F2, so the length byte of the name is 4.
    EXPECT_EQ(stream.Bytes(), Hex(Fixed +
                                  " 01 00  04 00 30 2E 30 30"
                                  " 02 00  06 00 52 69 67 61 20 31  06 00 5B 4E 6F 6D 65 5D"
                                  " 00  04 50 65 72 F2"));

    // And back.
    NamedView read(nullptr);
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    EXPECT_EQ(read.X, 100);
    EXPECT_EQ(read.Height, 54);
    EXPECT_EQ(read.FormatString, "0.00");
    // Text() ends each line with CR LF, the last one included.
    EXPECT_EQ(read.Memo.Text(), "Riga 1\r\n[Nome]\r\n");
    EXPECT_FALSE(read.Visible);
    EXPECT_EQ(read.Name, "Però");
}

TEST_F(ViewRecordTest, AnEmptyFormatStringIsWrittenAsOneEmptyLine)
{
    NamedView fresh(nullptr);
    fresh.SaveToStream(stream);
    const std::vector<uint8_t>& b = stream.Bytes();
    // 38 bytes up to Format, 4 for one line of length 0, 2 for a memo count of 0, 1 for
    // visibility, and 6 for the length byte and "Memo1".
    ASSERT_EQ(b.size(), 38u + 4 + 2 + 1 + 6);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 38, b.end()),
              Hex("01 00 00 00  00 00  01  05 4D 65 6D 6F 31")); // "", no lines, visible, "Memo1"
}

TEST_F(ViewRecordTest, AMemoTooLongToStoreIsRefusedBeforeAnyByte)
{
    // One line more than the 16-bit line count can express, which ends at 65535.
    for (int i = 0; i < 65536; ++i)
        view.Memo.Add("x");
    EXPECT_THROW(view.SaveToStream(stream), Exception);
    // The refusal has to come before the first write, or the stream would be left with half a
    // record.
    EXPECT_EQ(stream.Size(), 0);
}

TEST_F(ViewRecordTest, ASubReportObjectAddsItsPageAfterTheCommonRecord)
{
    FileVersion = 29;
    TznSubReportView written(nullptr);
    written.SubPage = 2;
    // Writing goes through the base type, and the page number must be written even so.
    TznView& asView = written;
    asView.SaveToStream(stream);
    const std::vector<uint8_t>& b = stream.Bytes();
    // As for a memo object, but with 11 bytes for the length and "SubReport1", and 4 more for the
    // page number.
    ASSERT_EQ(b.size(), 38u + 4 + 2 + 1 + 11 + 4);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), Hex("02 00 00 00"));

    TznSubReportView read(nullptr);
    stream.SetPosition(0);
    static_cast<TznView&>(read).LoadFromStream(stream);
    EXPECT_EQ(read.SubPage, 2);
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(ViewScaleTest, OldCoordinatesAreScaledAndRoundedHalfToEven)
{
    struct Case {
        int32_t value, expected;
    };
    // Exact halves go to the even neighbour: 1684.5 down to 1684, 561.5 up to 562. Results beyond
    // 32 bits stop at the limits. The lowest value is written as a subtraction because 2147483648
    // does not fit an int.
    const Case cases[] = {
        {100, 103},   {200, 206},   {108, 111},   {54, 56},     {0, 0},
        {1632, 1684}, // 1684.5
        {544, 562},   // 561.5
        {-544, -562}, {-1632, -1684}, {1088, 1123},
        {3000000, 3096507}, // 3 369 000 000 / 1088: past 32 bits on the way
        {2147483647, 2147483647},  {-2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleOldCoordinate(c.value), c.expected) << c.value;
}

} // namespace
} // namespace zn
