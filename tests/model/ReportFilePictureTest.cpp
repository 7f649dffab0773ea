// Picture and sub-report records inside a report file: the picture's end
// position frames its data, whatever the graphic reads, and a damaged
// picture record is damage of the whole body.
#include <gtest/gtest.h>

#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/MessageBox.h"

namespace zn {
namespace {

using test::A4PageV29;
using test::DamageText;
using test::Hex;
using test::ReadReport;
using test::WriteReport;

// Header and two pages: 119 bytes.
const std::string Head = Hex("1D 00000000 0000 0000 0000 FF" + std::string(A4PageV29) + "FF" + std::string(A4PageV29));

// A picture object on page 0 up to its kind byte; the kind is at 175, the
// end position at 176 and the data from 180 (0xB4).
const std::string PictureStart = Hex("01 00"
                                     "00000000 00000000 64000000 32000000" // 100 x 50
                                     "0500 0000"                           // stretched, keeping proportions
                                     "01000000 00000000 0000 FFFFFF1F 2C020000"
                                     "0100 0000 0000 01 08 'Picture1'");

// A sub-report object on page 0 showing page 1.
const std::string SubReport = Hex("03 00"
                                  "0A000000 0A000000 64000000 32000000 0000 0000"
                                  "01000000 00000000 0000 FFFFFF1F 2C020000"
                                  "0100 0000 0000 01 0A 'SubReport1'"
                                  "01000000");

// FE ends the object records; a zero value count and an empty string list follow.
const std::string Tail = Hex("FE 00000000 0000");

// A 1 x 1 bitmap file of 24 bits per pixel, one red pixel: 58 bytes.
const std::string RedPixelBmp = Hex("'BM' 3A000000 0000 0000 36000000"
                                    "28000000 01000000 01000000 0100 1800 00000000 04000000"
                                    "00000000 00000000 00000000 00000000"
                                    "0000FF00");

// Builds a whole file around one picture record. The kind and end position come as hex text, but
// the data is raw bytes. The end position is absolute in the file and is not computed here, so the
// caller must make it match: 180 plus the data size for a well-formed record. The sub-report
// placed behind the data shows whether reading resumed at the right byte.
std::string PictureFile(const std::string& kindAndEnd, const std::string& data = std::string())
{
    return Head + PictureStart + Hex(kindAndEnd) + data + SubReport + Tail;
}

class ReportFilePictureTest : public ::testing::Test {
protected:
    const std::vector<TznView*>& Objects() { return report.Pages->Items(0)->Objects; }
    // An empty object list throws from at(0), while a first object of another class gives null, so
    // tests check for null before using the result.
    const TznPictureView* Picture() { return dynamic_cast<const TznPictureView*>(Objects().at(0)); }

    // Proves that the reader landed exactly on the record after the picture. An ASSERT failing in
    // here leaves this helper only, not the calling test.
    void ExpectSubReportReadAfterThePicture()
    {
        ASSERT_EQ(Objects().size(), 2u);
        auto* sub = dynamic_cast<const TznSubReportView*>(Objects()[1]);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->Name, "SubReport1");
        EXPECT_EQ(sub->X, 10);
        EXPECT_EQ(sub->SubPage, 1);
    }

    // Members are destroyed in reverse order, so the report goes first, while the message box
    // recorder and the engine still exist.
    EngineScope engine;
    ScopedMessageBoxRecorder boxes;
    TznReport report;
};

// Guards the literal end positions used in the other tests. If the header, a page or the picture's
// fixed part changes length, those literals must be recalculated.
TEST_F(ReportFilePictureTest, FixtureOffsets)
{
    ASSERT_EQ(Head.size(), 119u);
    ASSERT_EQ(Head.size() + PictureStart.size(), 175u);
    ASSERT_EQ(RedPixelBmp.size(), 58u);
}

TEST_F(ReportFilePictureTest, AnEndPositionAtTheDataGivesAnEmptyBitmapAndReadingGoesOn)
{
    // B4 is 180, the first data byte, so the frame holds nothing.
    const std::string file = PictureFile("01 B4000000");
    ReadReport(report, file);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(report.Pages->Count(), 2);
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(Picture()->Name, "Picture1");
    EXPECT_EQ(Picture()->Flags, pfStretched | pfKeepAspect);
    // Kind 1 without data still creates a bitmap object, which is merely empty; kind 0 leaves no
    // graphic at all.
    ASSERT_NE(Picture()->Picture.Graphic(), nullptr);
    EXPECT_EQ(PictureKindOf(Picture()->Picture.Graphic()), pkBitmap);
    EXPECT_TRUE(Picture()->Picture.Graphic()->Empty());
    ExpectSubReportReadAfterThePicture();

    // Writing must produce the same end position again, so this also covers how the writer fills
    // in the frame.
    EXPECT_SAME_BYTES(WriteReport(report), file);
}

TEST_F(ReportFilePictureTest, ABitmapIsReadWithinItsFrame)
{
    ReadReport(report, PictureFile("01 EE000000", RedPixelBmp)); // 180 + 58 = 238
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_NE(Picture(), nullptr);
    ASSERT_NE(Picture()->Picture.Graphic(), nullptr);
    EXPECT_EQ(Picture()->Picture.Width(), 1);
    EXPECT_EQ(Picture()->Picture.Height(), 1);
    ExpectSubReportReadAfterThePicture();
}

TEST_F(ReportFilePictureTest, KindNoneStillSkipsToTheEndPosition)
{
    // B7 is 183, that is 180 + 3. Without the skip, AA would be taken for the start of the next
    // object record.
    ReadReport(report, PictureFile("00 B7000000", Hex("AABBCC"))); // three bytes nobody reads
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(Picture()->Picture.Graphic(), nullptr);
    ExpectSubReportReadAfterThePicture();
}

// Each case breaks one thing and keeps the rest well formed. End positions are little-endian and
// signed: 64000000 is 100, which lies before the data at 180, and FFFFFFFF is -1. With kind 5 the
// end position is valid, so the kind itself is refused. In the last case B8 is 184 and frames its
// four bytes correctly, but they are no bitmap.
TEST_F(ReportFilePictureTest, DamagedPictureRecordsAreDamageOfTheFile)
{
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"end position past the end of the stream", PictureFile("01 FFFF0000")},
        {"end position far past the end", PictureFile("01 FFFFFF7F")},
        {"end position before the data", PictureFile("01 64000000")},
        {"negative end position", PictureFile("01 FFFFFFFF")},
        {"kind 5", PictureFile("05 B4000000")},
        {"data no bitmap can be read from", PictureFile("01 B8000000", Hex("00112233"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder and the report are reused across cases, so without clearing, the count
        // would include the previous case's message.
        boxes.Clear();
        ReadReport(report, c.file);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, DamageText);
        // The file describes two pages, yet one page without objects remains: damage in the
        // picture also discards what was read before it.
        ASSERT_EQ(report.Pages->Count(), 1);
        EXPECT_TRUE(Objects().empty());
    }
}

TEST_F(ReportFilePictureTest, EveryTruncationOfAPictureFileIsReadSafely)
{
    const std::string file = PictureFile("01 EE000000", RedPixelBmp);
    // Cuts at every length from the empty file to one byte short of the whole. The test fixes no
    // outcome per length: at least one page must remain, and no cut may raise more than one
    // message.
    for (size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        boxes.Clear();
        ReadReport(report, file.substr(0, length));
        ASSERT_GE(report.Pages->Count(), 1);
        ASSERT_LE(boxes.Count(), 1);
    }
}

} // namespace
} // namespace zn
