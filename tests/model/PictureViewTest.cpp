// Picture objects: where the picture lands (stretched, proportional,
// centred, unstretched and clipped), that it goes through the object's own
// bitmap, the other drawing steps, and the picture record.
#include "model/PictureView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "EngineScope.h"
#include "ReportFileTestSupport.h"
#include "ViewRecordingSupport.h"
#include "model/EngineState.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/EmfRecorder.h"
#include "platform/Exception.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "platform/Stream.h"

namespace zn {
namespace {

// A BMP file of 2 x 1 pixels, red then blue, 24 bits (62 bytes).
constexpr std::string_view RedBlueBmp = "'BM' 3E000000 0000 0000 36000000"
                                        "28000000 02000000 01000000 0100 1800 00000000 08000000"
                                        "00000000 00000000 00000000 00000000"
                                        "0000FF FF0000 0000";

// Marks two opposite corners, so a copy can be checked at both ends. Both sides must be at least
// 1; in a 1 x 1 bitmap the blue overwrites the red.
std::unique_ptr<TBitmap> Bitmap(int32_t width, int32_t height)
{
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->SetPixelColor(0, 0, clRed);
    bitmap->SetPixelColor(width - 1, height - 1, clBlue);
    return bitmap;
}

class PictureViewTest : public ::testing::Test {
protected:
    // The engine member is built first, so the values saved here are those it left. The destructor
    // puts them back before the engine goes.
    PictureViewTest() : savedVersion_(FileVersion), savedDocument_(DocumentMode)
    {
        DocumentMode = 1;
        view.X = 10;
        view.Y = 20;
        view.Width = 100;
        view.Height = 100;
    }
    ~PictureViewTest() override
    {
        FileVersion = savedVersion_;
        DocumentMode = savedDocument_;
    }

    std::vector<test::DrawnRecord> Draw()
    {
        // Gives the records in drawing order, each with the drawing state it was made under.
        return test::RecordDrawing([this](TCanvas& canvas) { view.Draw(canvas); });
    }

    EngineScope engine;
    TznPictureView view{nullptr};

private:
    uint8_t savedVersion_;
    uint8_t savedDocument_;
};

TEST_F(PictureViewTest, NewObjectIsStretchedKeepingProportions)
{
    TznPictureView fresh(nullptr);
    EXPECT_EQ(fresh.Flags, pfStretched | pfKeepAspect);
    EXPECT_EQ(fresh.ObjectType, okPicture);
    // The fixture's object, also made without a report, has this name too: the number isn't
    // counted on between them.
    EXPECT_EQ(fresh.Name, "Picture1");
    EXPECT_EQ(fresh.Picture.Graphic(), nullptr);
    EXPECT_EQ(fresh.UseBlobPicture, 0);
}

TEST_F(PictureViewTest, StretchedPictureLandsInItsTarget)
{
    // The object is at (10, 20), 100 x 100; its inner rectangle is 101 x 101.
    const struct {
        const char* what;
        int32_t pictureWidth, pictureHeight, width, height;
        // The flags are sums: by the rows' names, 1 stretches, 2 centres and 4 keeps the
        // proportions. With proportions kept, one side fills the inner rectangle and the other is
        // scaled. A picture of 200 x 100 in a width of 100 becomes 101 wide and 100 x 0.5 = 50
        // high; centred, it moves down by (101 - 50) div 2 = 25, to 45. The scale comes from the
        // object's width, not the inner one: in the half rows a width of 1 gives 1 / 2, where the
        // inner width of 2 would give 1.
        uint16_t flags, frameSides;
        int32_t frameWidth;
        // A frame of 3 on all four sides takes 3 div 2 = 1 from each edge: 11 to 110 and 21 to
        // 120.
        TRect dest;
    } cases[] = {
        {"wide, proportional, centred", 200, 100, 100, 100, 7, 0, 1, Rect(10, 45, 111, 95)},
        {"wide, proportional", 200, 100, 100, 100, 5, 0, 1, Rect(10, 20, 111, 70)},
        {"tall, proportional, centred", 100, 200, 100, 100, 7, 0, 1, Rect(35, 20, 85, 121)},
        {"tall, proportional", 100, 200, 100, 100, 5, 0, 1, Rect(10, 20, 60, 121)},
        {"filling the inner rectangle", 200, 100, 100, 100, 1, 0, 1, Rect(10, 20, 111, 121)},
        {"centred without proportions", 200, 100, 100, 100, 3, 0, 1, Rect(10, 20, 111, 121)},
        {"inside a frame of 3", 100, 100, 100, 100, 1, 15, 3, Rect(11, 21, 110, 120)},
        // 5 x 0.5 = 2.5 and 7 x 0.5 = 3.5: halves go to the even neighbour.
        {"half rounded down", 2, 5, 1, 100, 5, 0, 1, Rect(10, 20, 12, 22)},
        {"half rounded up", 2, 7, 1, 100, 5, 0, 1, Rect(10, 20, 12, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one view, so each sets every field that places the picture; one left out
        // would keep its value from the row before.
        view.Picture.SetGraphic(Bitmap(c.pictureWidth, c.pictureHeight));
        view.Width = c.width;
        view.Height = c.height;
        view.Flags = c.flags;
        view.FrameSides = c.frameSides;
        view.FrameWidth = c.frameWidth;
        const auto records = Draw();
        const auto blits = test::OfType(records, emf::EMR_STRETCHDIBITS);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(test::StretchDest(*blits[0]), c.dest);
        // The mode has to be in force at the blit itself, not just somewhere in the drawing.
        EXPECT_EQ(blits[0]->state.stretchMode, HALFTONE);
        const auto modes = test::OfType(records, emf::EMR_SETSTRETCHBLTMODE);
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(modes[0]->u32(8), static_cast<uint32_t>(HALFTONE));
    }
}

TEST_F(PictureViewTest, UnstretchedCentredPictureKeepsItsSizeAndIsClippedToTheObject)
{
    view.Picture.SetGraphic(Bitmap(200, 100));
    view.Flags = pfCentered;
    const auto records = Draw();

    std::vector<uint32_t> steps;
    // Only the kinds whose order matters are kept. The clip lies between save and restore, so it
    // ends with the picture and doesn't cut what is drawn later.
    for (const auto& r : records)
        if (r.type == emf::EMR_SAVEDC || r.type == emf::EMR_INTERSECTCLIPRECT || r.type == emf::EMR_SETSTRETCHBLTMODE ||
            r.type == emf::EMR_STRETCHDIBITS || r.type == emf::EMR_RESTOREDC)
            steps.push_back(r.type);
    EXPECT_EQ(steps, (std::vector<uint32_t>{emf::EMR_SAVEDC, emf::EMR_INTERSECTCLIPRECT, emf::EMR_SETSTRETCHBLTMODE,
                                            emf::EMR_STRETCHDIBITS, emf::EMR_RESTOREDC}));

    const auto clips = test::OfType(records, emf::EMR_INTERSECTCLIPRECT);
    EXPECT_EQ(clips[0]->rectAt(8), Rect(10, 20, 111, 121));
    // (101 - 200) div 2 = -49 across, (101 - 100) div 2 = 0 down.
    const auto blits = test::OfType(records, emf::EMR_STRETCHDIBITS);
    // -99 div 2 is cut towards zero to -49; rounding down would give -50 and move the picture by a
    // pixel. The blit keeps all 200 pixels and leaves the cutting to the clip.
    EXPECT_EQ(test::StretchDest(*blits[0]), Rect(10 - 49, 20, 10 - 49 + 200, 120));

    view.Flags = 0;
    const auto plain = Draw();
    EXPECT_EQ(test::StretchDest(*test::OfType(plain, emf::EMR_STRETCHDIBITS)[0]), Rect(10, 20, 210, 120));
}

TEST_F(PictureViewTest, ADamagedObjectAtTheLimitsIsPlacedWithoutOverflow)
{
    // Frame width -2147483648 (h = q = -1073741824) with the left and right
    // sides: the inner rectangle runs from X + q = -2147483648 to
    // X + Width + 1 - h = 2147483648, kept at 2147483647. Its width is then
    // 4294967295, and the centred picture moves right by
    // (4294967295 - 200) div 2 = 2147483547, to -101.
    view.Picture.SetGraphic(Bitmap(200, 100));
    view.Flags = pfCentered;
    view.X = -1073741824;
    view.Width = INT32_MAX;
    view.FrameWidth = INT32_MIN;
    view.FrameSides = frLeft | frRight;
    const auto records = Draw();
    // The right edge passes INT32_MAX by one before it is limited, so the sum needs more than 32
    // bits. Top and bottom have no frame side and stay at 20 and 121.
    EXPECT_EQ(view.InnerRect, Rect(INT32_MIN, 20, INT32_MAX, 121));
    const auto blits = test::OfType(records, emf::EMR_STRETCHDIBITS);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(test::StretchDest(*blits[0]), Rect(-101, 20, 99, 120));
    const auto clips = test::OfType(records, emf::EMR_INTERSECTCLIPRECT);
    ASSERT_EQ(clips.size(), 1u);
    // The clip follows the object, not the inner rectangle: X + Width + 1 = 1073741824, with no
    // part for the frame.
    EXPECT_EQ(clips[0]->rectAt(8), Rect(-1073741824, 20, 1073741824, 121));
}

TEST_F(PictureViewTest, AMetafileWithoutAreaIsDrawnAsNoPicture)
{
    // An enhanced metafile whose frame is empty: bytes, but no size, so
    // there are no proportions to keep and nothing to put on the page.
    TMetafile recorded;
    { TMetafileCanvas canvas(recorded); }
    auto picture = std::make_unique<TMetafile>();
    // The bytes are a real recording with a size of 0 x 0 given beside them. Empty() is therefore
    // false, and a check of it alone would go on to scale by a size of zero.
    picture->SetEnhancedBytes(recorded.Bytes(), 0, 0);
    ASSERT_FALSE(picture->Empty());
    view.Picture.SetGraphic(std::move(picture));
    view.Flags = pfStretched | pfKeepAspect | pfCentered;
    EXPECT_TRUE(test::OfType(Draw(), emf::EMR_STRETCHDIBITS).empty());

    // Design drawing names it as it names an empty picture.
    FontMetricsRegistry::installTestFont("Arial");
    DocumentMode = 0;
    const auto records = Draw();
    FontMetricsRegistry::removeTestFont("Arial");
    EXPECT_TRUE(test::OfType(records, emf::EMR_STRETCHDIBITS).empty());
    const auto texts = test::OfType(records, emf::EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(emf::ReadTextRecord(texts[0]->record())->units, u"[Immagine]");
}

TEST_F(PictureViewTest, PictureGoesThroughABufferOfItsOwnSize)
{
    // A metafile picture reaches the page as the pixels of the buffer.
    TMetafile metafile;
    metafile.SetWidth(40);
    metafile.SetHeight(20);
    {
        TMetafileCanvas canvas(metafile);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(Rect(0, 0, 40, 20));
    }
    auto picture = std::make_unique<TMetafile>();
    picture->LoadFromBytes(metafile.Bytes());
    // The size is asked of the loaded picture rather than taken as 40 x 20, since it comes from
    // the recorded bytes.
    const int32_t width = picture->Width();
    const int32_t height = picture->Height();
    ASSERT_GT(width, 0);
    view.Picture.SetGraphic(std::move(picture));
    view.Flags = 0;

    const auto records = Draw();
    const auto blits = test::OfType(records, emf::EMR_STRETCHDIBITS);
    ASSERT_EQ(blits.size(), 1u);
    // The buffer is as large as the picture, not as the object of 100 x 100.
    EXPECT_EQ(view.Buffer.Width(), width);
    EXPECT_EQ(view.Buffer.Height(), height);
    // The numbers are byte positions in the record: offset and size of the bitmap header at 48 and
    // 52, of the pixels at 56 and 60.
    const auto pixels = emf::RecordBitmap(blits[0]->record(), 48, 52, 56, 60);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->Width(), width);
    ASSERT_EQ(pixels->Height(), height);
    EXPECT_EQ(pixels->PixelColor(width / 2, height / 2), clRed);
    EXPECT_EQ(test::StretchDest(*blits[0]), Rect(10, 20, 10 + width, 20 + height));
}

TEST_F(PictureViewTest, BufferStartsWhiteAtEveryDraw)
{
    view.Flags = 0;
    view.Picture.SetGraphic(std::make_unique<TBitmap>(2, 2));
    auto* red = static_cast<TBitmap*>(view.Picture.Graphic());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            red->SetPixelColor(x, y, clRed);
    // Leaves red in the buffer. The next picture has the same size, so a buffer cleared only when
    // its size changes would still be red.
    Draw();

    // The same size with a fully transparent pixel: white shows through it.
    auto clear = std::make_unique<TBitmap>(2, 2);
    clear->SetPixel(0, 0, 0x00000000u);
    view.Picture.SetGraphic(std::move(clear));
    const auto records = Draw();
    const auto pixels = emf::RecordBitmap(test::OfType(records, emf::EMR_STRETCHDIBITS)[0]->record(), 48, 52, 56, 60);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->PixelColor(0, 0), clWhite);
}

TEST_F(PictureViewTest, BackgroundThenPictureThenFrame)
{
    view.Picture.SetGraphic(Bitmap(200, 100));
    view.FillColor = clYellow;
    view.FrameSides = 15;
    const auto types = test::Types(Draw());
    // Gives the position of a type's first record, or the number of records if there is none.
    auto at = [&types](uint32_t type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
    // Without these checks a missing frame would pass as coming after the picture. A missing
    // picture fails by itself below, as its position would lie past the rectangle's.
    ASSERT_LT(at(emf::EMR_BITBLT), static_cast<std::ptrdiff_t>(types.size()));
    ASSERT_LT(at(emf::EMR_RECTANGLE), static_cast<std::ptrdiff_t>(types.size()));
    EXPECT_LT(at(emf::EMR_BITBLT), at(emf::EMR_STRETCHDIBITS));
    EXPECT_LT(at(emf::EMR_STRETCHDIBITS), at(emf::EMR_RECTANGLE));
}

TEST_F(PictureViewTest, ReportOutputDrawsNothingForAMissingOrHiddenPicture)
{
    EXPECT_TRUE(Draw().empty());
    // A graphic without pixels is a different case from no graphic at all; neither may give a
    // record.
    view.Picture.SetGraphic(std::make_unique<TBitmap>()); // empty
    EXPECT_TRUE(Draw().empty());

    view.Picture.SetGraphic(Bitmap(4, 4));
    // Fill colour and frame are set so that hiding is seen to stop these steps too, not just the
    // picture.
    view.FillColor = clYellow;
    view.FrameSides = 15;
    view.Visible = false;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(PictureViewTest, DesignDrawingNamesAnEmptyPictureAndCrossesAHiddenOne)
{
    FontMetricsRegistry::installTestFont("Arial");
    DocumentMode = 0;
    // Hidden and without a picture, so one drawing shows both the name and the cross.
    view.Visible = false;
    const auto records = Draw();
    FontMetricsRegistry::removeTestFont("Arial");

    const auto texts = test::OfType(records, emf::EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    const auto text = emf::ReadTextRecord(texts[0]->record());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->units, u"[Immagine]");
    // Two pixels in from the corner at (10, 20), while the text's rectangle is the whole inner
    // rectangle.
    EXPECT_EQ(text->reference, (TPoint{12, 22}));
    EXPECT_EQ(text->rect, Rect(10, 20, 111, 121));
    EXPECT_EQ(texts[0]->state.font.FaceName, "Arial");
    EXPECT_EQ(texts[0]->state.font.Height, -11);

    // The cross comes last: two red lines two pixels wide, corner to corner.
    const auto lines = test::OfType(records, emf::EMR_LINETO);
    // Other lines may come before, so the last two are taken. A line record holds only its end
    // point, at bytes 8 and 12: X + Width = 110 and Y + Height = 120 for the first, the left edge
    // for the second.
    ASSERT_GE(lines.size(), 2u);
    const auto* first = lines[lines.size() - 2];
    const auto* second = lines[lines.size() - 1];
    EXPECT_EQ((TPoint{first->i32(8), first->i32(12)}), (TPoint{110, 120}));
    EXPECT_EQ((TPoint{second->i32(8), second->i32(12)}), (TPoint{10, 120}));
    EXPECT_EQ(second->state.pen.color, 0x0000FFu);
    EXPECT_EQ(second->state.pen.width, 2);
}

// Common record of a picture object at (10, 20), 100 x 100, version 29
// (54 bytes; the picture's own fields start at byte 54).
constexpr std::string_view CommonRecord = "0A000000 14000000 64000000 64000000"
                                          "0500 0000 01000000 00000000 0000 FFFFFF1F 2C020000"
                                          "0100 0000" // empty format string
                                          "0000"      // no memo lines
                                          "01 08 'Picture1'";

// Takes the whole stream from its start, whatever its current position.
std::string Bytes(const TMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Bytes().size()));
}

class PictureRecordTest : public PictureViewTest {
protected:
    // Set after the base constructor has saved the version, so the base destructor restores the
    // former one.
    PictureRecordTest() { FileVersion = 29; }

    // Reads `fields` (hex) as the picture's own fields after the common record.
    void Read(const std::string& fields)
    {
        // Clearing lets one test read many records and starts each at byte 0, on which the
        // absolute end positions in the tests rely.
        stream.Clear();
        stream.WriteBytes(test::Hex(std::string(CommonRecord) + fields));
        stream.SetPosition(0);
        view.LoadFromStream(stream);
    }

    TMemoryStream stream;
};

TEST_F(PictureRecordTest, BitmapRecordReadsItsDataAndEndsAtTheEndPosition)
{
    // Data from byte 59 to 121, then the next record.
    Read("01 79000000" + std::string(RedBlueBmp) + "FF");
    // 79 hex is 121 = 59 + 62: the kind is at byte 54, the end position at 55 to 58, then come the
    // 62 bytes of the file. The FF after them must stay unread.
    EXPECT_EQ(stream.Position(), 121);
    auto* bitmap = dynamic_cast<TBitmap*>(view.Picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 2);
    ASSERT_EQ(bitmap->Height(), 1);
    EXPECT_EQ(bitmap->PixelColor(0, 0), clRed);
    EXPECT_EQ(bitmap->PixelColor(1, 0), clBlue);
    EXPECT_NE(dynamic_cast<TBitmap*>(view.LoadedGraphic.get()), nullptr);
}

TEST_F(PictureRecordTest, KindZeroReadsNoDataButMovesToTheEndPosition)
{
    // 3E hex is 62, three bytes past the data's start at 59: they are passed over, and the stream
    // stops before the FF.
    Read("00 3E000000 AABBCC FF");
    EXPECT_EQ(stream.Position(), 62);
    EXPECT_EQ(view.Picture.Graphic(), nullptr);
}

TEST_F(PictureRecordTest, EndAtTheDataGivesAnEmptyBitmap)
{
    // 3B hex is 59, just where the data starts, so there are 0 bytes to read. The kind still asks
    // for a bitmap, hence an empty one and not a null graphic.
    Read("01 3B000000 FF");
    EXPECT_EQ(stream.Position(), 59);
    auto* bitmap = dynamic_cast<TBitmap*>(view.Picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->Empty());
}

TEST_F(PictureRecordTest, DamagedRecordsRaise)
{
    // An end of 3A hex is 58, one before the data; 79 hex asks for 62 bytes where 6 are left;
    // FFFFFF7F is the largest signed 32-bit end. 40 hex is 64 and fits its five bytes exactly, so
    // there it is the content that fails. The last two rows stop inside the end position and
    // before the kind.
    const struct {
        const char* what;
        std::string fields;
    } cases[] = {
        {"kind above 4", "05 3B000000"},
        {"end before the data", "01 3A000000 00"},
        {"end beyond the stream", "01 79000000 'BM' 3E000000"},
        {"end far beyond the stream", "01 FFFFFF7F 'BM'"},
        {"data no bitmap", "01 40000000 'GIF89'"},
        {"no end position", "01 3B00"},
        {"no kind", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Read(c.fields), Exception);
    }
}

TEST_F(PictureRecordTest, WritingStoresKindAbsoluteEndAndTheGraphicsData)
{
    view.Picture.SetGraphic(Bitmap(3, 2));
    const std::vector<uint8_t> data = view.Picture.Graphic()->SaveToBytes();
    // With bytes in front, an end counted from the record's start would differ from one counted
    // from the stream's start.
    stream.WriteBytes(test::Hex("AABBCCDDEE")); // the record starts at byte 5
    view.SaveToStream(stream);

    const std::string written = Bytes(stream);
    const std::string common = test::Hex(CommonRecord);
    // The picture's own part puts 1 byte of kind and 4 of end position before the data.
    ASSERT_EQ(written.size(), 5 + common.size() + 5 + data.size());
    EXPECT_SAME_BYTES(written.substr(5, common.size()), common);
    const size_t own = 5 + common.size();
    const int32_t end = static_cast<int32_t>(written.size());
    EXPECT_SAME_BYTES(written.substr(own, 5),
                      test::Hex("01") + std::string(reinterpret_cast<const char*>(&end), 4));
    EXPECT_EQ(written.substr(own + 5), std::string(data.begin(), data.end()));
    // The stream has to stand just after the record, ready for the next one.
    EXPECT_EQ(stream.Position(), end);

    // And reads back.
    TznPictureView copy(nullptr);
    // The record is read where it was written, because its end position is absolute.
    stream.SetPosition(5);
    copy.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end);
    auto* bitmap = dynamic_cast<TBitmap*>(copy.Picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->PixelColor(0, 0), clRed);
    EXPECT_EQ(bitmap->PixelColor(2, 1), clBlue);
}

TEST_F(PictureRecordTest, WritingWithoutAPictureStoresKindZero)
{
    view.SaveToStream(stream);
    // Kind 0 still gets its end position: 54 + 5 = 59, 3B hex.
    EXPECT_SAME_BYTES(Bytes(stream), test::Hex(std::string(CommonRecord) + "00 3B000000"));

    // Without clearing, the second record would start later and its end position would differ.
    stream.Clear();
    view.Picture.SetGraphic(std::make_unique<TMetafile>()); // empty: no data
    view.SaveToStream(stream);
    // The kind follows the graphic's class even when it has no data; the end is the same 59.
    EXPECT_SAME_BYTES(Bytes(stream), test::Hex(std::string(CommonRecord) + "02 3B000000"));
}

TEST_F(PictureRecordTest, AssignCopiesThePicture)
{
    TznPictureView source(nullptr);
    source.Picture.SetGraphic(Bitmap(3, 2));
    source.Flags = pfCentered;
    view.Assign(source);
    // Emptying the source shows that the view holds a copy: a shared graphic would be gone.
    source.Picture.Clear();
    EXPECT_EQ(view.Flags, pfCentered);
    ASSERT_NE(dynamic_cast<TBitmap*>(view.Picture.Graphic()), nullptr);
    EXPECT_EQ(view.Picture.Width(), 3);
}

} // namespace
} // namespace zn
