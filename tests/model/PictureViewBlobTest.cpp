// Pictures from BLOB fields: which kind a value holds and where its picture
// starts, loading it, and drawing the picture of each record.
#include "model/PictureView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "ViewRecordingSupport.h"
#include "model/EngineState.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/DataSet.h"
#include "platform/EmfRecorder.h"
#include "platform/Exception.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"

namespace zn {

// Must stand in namespace zn, where the test library finds it by the argument's type, so a failed
// comparison shows kind and offset.
void PrintTo(const TBlobPictureForm& form, std::ostream* out) { *out << "kind " << int{form.Kind} << " at " << form.Offset; }

namespace {

// Looks at the string's own bytes without copying them, so the string must outlive the span.
std::span<const uint8_t> Span(const std::string& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// A BMP file of 2 x 1 pixels, red then blue, 24 bits (62 bytes).
constexpr std::string_view RedBlueBmp = "'BM' 3E000000 0000 0000 36000000"
                                        "28000000 02000000 01000000 0100 1800 00000000 08000000"
                                        "00000000 00000000 00000000 00000000"
                                        "0000FF FF0000 0000";

// An icon file with one true-colour image of 1 x 1 (70 bytes). Its first
// entry has no palette (colour count 0, reserved 0) and one plane, so bytes
// 8 to 11 read as the words 0 and 1.
constexpr std::string_view TrueColourIcon = "0000 0100 0100"                     // reserved, type 1, one image
                                            "01 01 00 00 0100 2000 30000000 16000000" // 1 x 1, 32 bits, 48 bytes at 22
                                            "28000000 01000000 02000000 0100 2000 00000000 00000000"
                                            "00000000 00000000 00000000 00000000"
                                            "00FF00FF"  // one green pixel, opaque
                                            "00000000"; // the mask row

// The first 44 bytes of an enhanced metafile whose bounds start at (0, 0).
constexpr std::string_view EmfHeaderAtZero = "01000000 6C000000"
                                             "00000000 00000000 09000000 09000000" // bounds
                                             "00000000 00000000 07010000 07010000" // frame
                                             "' EMF'";

// Any 8 bytes before a picture.
constexpr std::string_view Prefix = "01000000 3E000000";

TEST(BlobPictureKind, SignatureDecidesTheKindAndWhereThePictureStarts)
{
    // The prefix begins with word 1, as an enhanced metafile does, so a signature at byte 8 must
    // win over a bare word 1 at byte 0. The icon needs the opposite order: its bytes from 8 look
    // like an icon header too, so its header at byte 0 has to be tried first. The last row has
    // nine bytes and ends halfway through the word at 8, which must not be read.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<TBlobPictureForm> form;
    } cases[] = {
        {"bitmap", test::Hex(RedBlueBmp), TBlobPictureForm{pkBitmap, 0}},
        {"bitmap behind a prefix", test::Hex(std::string(Prefix) + std::string(RedBlueBmp)), TBlobPictureForm{pkBitmap, 8}},
        {"true-colour icon", test::Hex(TrueColourIcon), TBlobPictureForm{pkIcon, 0}},
        {"icon behind a prefix", test::Hex(std::string(Prefix) + std::string(TrueColourIcon)), TBlobPictureForm{pkIcon, 8}},
        {"icon header without images", test::Hex("0000 0100 0000 1234 5678"), TBlobPictureForm{pkIcon, 0}},
        {"JPEG", test::Hex("FFD8FFE0 0010 'JFIF' 00 0101"), TBlobPictureForm{pkJPEG, 0}},
        {"JPEG behind a prefix", test::Hex(std::string(Prefix) + "FFD8FFE0 0010 'JFIF'"), TBlobPictureForm{pkJPEG, 8}},
        {"placeable metafile", test::Hex("D7CDC69A 0000 0000 0000 6400 6400 A005"), TBlobPictureForm{pkMetafile, 0}},
        {"placeable metafile behind a prefix", test::Hex(std::string(Prefix) + "D7CDC69A 0000 0000"),
         TBlobPictureForm{pkMetafile, 8}},
        {"EMF whose bounds start at 0", test::Hex(EmfHeaderAtZero), TBlobPictureForm{pkMetafile, 0}},
        {"EMF behind a prefix", test::Hex(std::string(Prefix) + std::string(EmfHeaderAtZero)),
         TBlobPictureForm{pkMetafile, 8}},
        {"word 1 without an EMF signature", test::Hex("01000000 00000000 3412 0000"), TBlobPictureForm{pkMetafile, 0}},
        {"GIF", test::Hex("'GIF89a' 1000 1000 F7 00 00"), std::nullopt},
        {"no bytes", std::string(), std::nullopt},
        {"one byte", test::Hex("42"), std::nullopt},
        {"cut just before the word at 8", test::Hex("'GIF89a' 1000 01"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DetectBlobPicture(Span(c.bytes)), c.form);
    }
}

class BlobPictureTest : public ::testing::Test {
protected:
    // DocumentMode is shared program-wide, so its value is kept here and put back by the
    // destructor.
    BlobPictureTest() : savedDocument_(DocumentMode)
    {
        data.AddField("Foto", ftGraphic);
        view.X = 10;
        view.Y = 20;
        view.Width = 100;
        view.Height = 100;
        // No stretching and no centring: a drawn rectangle shows the picture's pixel size from
        // (10, 20).
        view.Flags = 0;
    }
    ~BlobPictureTest() override { DocumentMode = savedDocument_; }

    // Appends one record per value (none: a null field) and opens the data.
    void Records(const std::vector<std::optional<std::string>>& values)
    {
        for (const auto& value : values)
            data.AppendRecord({value ? Variant(*value) : Variant::Null()});
        data.Open();
    }
    // The field's value follows the current record, so after Next() the same call gives the next
    // BLOB. The constructor adds the field, so the look-up can't come back null.
    TField& Field() { return *data.FindField("Foto"); }

    EngineScope engine;
    TMemDataSet data;
    TznPictureView view{nullptr};

private:
    uint8_t savedDocument_;
};

std::string RecordedEmf()
{
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    {
        // Closing the canvas ends the recording, so the bytes are taken only after this block.
        TMetafileCanvas canvas(metafile);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 10, 10));
    }
    return std::string(metafile.Bytes().begin(), metafile.Bytes().end());
}

TEST_F(BlobPictureTest, LoadsEachKindFromWhereItStarts)
{
    const std::string emf = RecordedEmf();
    // Byte 8 holds the left edge of the bounds. With zeros there, the kind has to come from the
    // start of the value.
    ASSERT_EQ(emf.substr(8, 4), std::string(4, '\0')); // its bounds start at 0
    Records({test::Hex(std::string(Prefix) + std::string(RedBlueBmp)), test::Hex(TrueColourIcon), emf});

    view.LoadFromBlob(Field());
    EXPECT_EQ(view.UseBlobPicture, 1);
    // The cast tells the kinds apart: each load replaces the graphic with one of the class its
    // bytes call for.
    auto* bitmap = dynamic_cast<TBitmap*>(view.BlobPicture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 2);
    // The file stores blue, green, red, so its FF0000 is the blue second pixel.
    EXPECT_EQ(bitmap->PixelColor(1, 0), clBlue);

    data.Next();
    view.LoadFromBlob(Field());
    auto* icon = dynamic_cast<TIcon*>(view.BlobPicture.Graphic());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->Width(), 1);
    EXPECT_EQ(icon->Bitmap().PixelColor(0, 0), clLime);

    data.Next();
    view.LoadFromBlob(Field());
    auto* metafile = dynamic_cast<TMetafile*>(view.BlobPicture.Graphic());
    ASSERT_NE(metafile, nullptr);
    EXPECT_FALSE(metafile->Empty());
    EXPECT_TRUE(metafile->Enhanced());
}

TEST_F(BlobPictureTest, NullOrEmptyValueShowsNoPicture)
{
    Records({std::nullopt, std::string()});
    for (int record = 0; record < 2; ++record) {
        SCOPED_TRACE(record);
        // A leftover bitmap and a flag of 0 make the load prove both changes: it drops the old
        // graphic and sets the flag, so the record's value counts even when it shows nothing.
        view.BlobPicture.SetGraphic(std::make_unique<TBitmap>(3, 3));
        view.UseBlobPicture = 0;
        view.LoadFromBlob(Field());
        EXPECT_EQ(view.UseBlobPicture, 1);
        EXPECT_EQ(view.BlobPicture.Graphic(), nullptr);
        data.Next();
    }
}

TEST_F(BlobPictureTest, UnknownPictureRaisesItsMessage)
{
    Records({test::Hex("'GIF89a' 1000 1000 F7 00 00 FF FF FF")});
    try {
        view.LoadFromBlob(Field());
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Formato immagine sconosciuto.");
    }
    EXPECT_EQ(view.UseBlobPicture, 0);
}

TEST_F(BlobPictureTest, DamagedPictureRaisesAndIsNotShown)
{
    // The bytes carry a JPEG signature but stop inside the header, so the kind is recognised and
    // decoding fails.
    Records({test::Hex("FFD8 FFE0 0010 'JFIF'")});
    EXPECT_THROW(view.LoadFromBlob(Field()), Exception);
    EXPECT_EQ(view.UseBlobPicture, 0);
    // The JPEG object stays in place after the failure, so a graphic being there doesn't mean that
    // it loaded; the flag tells that.
    EXPECT_NE(dynamic_cast<TJPEGImage*>(view.BlobPicture.Graphic()), nullptr);
}

TEST_F(BlobPictureTest, EachRecordDrawsItsOwnPicture)
{
    TznReport report;
    report.UsesBlobValues = 1;
    const int index = report.Values->AddValue();
    report.Values->SetName(index, "Foto");
    report.Values->Items(index)->Kind = vkDataField;
    // The memo's [Foto] reaches the BLOB through this entry: its name matches, and its field moves
    // with the records.
    report.Values->Items(index)->Field = data.FindField("Foto");
    Records({test::Hex(RedBlueBmp), std::nullopt, test::Hex("'GIF89a' 1000 1000 F7 00 00")});
    // 3 x 3 against the BLOB's 2 x 1, so the drawn rectangle tells which picture was used.
    view.Picture.SetGraphic(std::make_unique<TBitmap>(3, 3));
    view.Memo.Add("[Foto]");
    DocumentMode = 1;

    auto draw = [this] { return test::RecordDrawing([this](TCanvas& canvas) { view.Draw(canvas); }); };
    auto shown = [](const std::vector<test::DrawnRecord>& records) {
        const auto blits = test::OfType(records, emf::EMR_STRETCHDIBITS);
        // No blit gives an empty rectangle, which can't be taken for a drawn picture.
        return blits.empty() ? TRect{} : test::StretchDest(*blits[0]);
    };

    EXPECT_EQ(shown(draw()), Rect(10, 20, 12, 21)); // the BLOB's 2 x 1 bitmap
    data.Next();
    // The null field keeps the stored 3 x 3 picture from being drawn as well.
    EXPECT_EQ(shown(draw()), TRect{});              // no picture in this record
    data.Next();
    try {
        draw();
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Formato immagine sconosciuto.");
    }

    // A draw that loads no BLOB falls back to the stored picture.
    view.Memo.Clear();
    // Ends at 10 + 3 and 20 + 3: nothing of the earlier BLOB draws is carried over.
    EXPECT_EQ(shown(draw()), Rect(10, 20, 13, 23));
}

} // namespace
} // namespace zn
