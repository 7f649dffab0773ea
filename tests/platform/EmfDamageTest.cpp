// Damaged metafiles and pictures: a clear error, or the record skipped,
// never a read outside the data.
#include "platform/Bitmap.h"
#include "platform/EmfPlayer.h"
#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <string>
#include <vector>

namespace zn {
namespace {

std::vector<uint8_t> twoTexts()
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    TMetafile metafile;
    metafile.SetWidth(100);
    metafile.SetHeight(100);
    {
        TMetafileCanvas canvas(metafile);
        canvas.Font().SetName("ZnFixed");
        canvas.TextOut(1, 1, "primo");
        canvas.TextOut(1, 20, "secondo");
    }
    return metafile.Bytes();
}

// Offsets of the records, read with plain offsets.
std::vector<size_t> offsets(const std::vector<uint8_t>& b)
{
    std::vector<size_t> out;
    size_t pos = 0;
    while (pos + 8 <= b.size()) {
        uint32_t size;
        std::memcpy(&size, b.data() + pos + 4, 4);
        out.push_back(pos);
        if (size < 8)
            break;
        pos += size;
    }
    return out;
}

uint32_t typeAt(const std::vector<uint8_t>& b, size_t off)
{
    uint32_t t;
    std::memcpy(&t, b.data() + off, 4);
    return t;
}

void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) { std::memcpy(b.data() + off, &v, 4); }

std::vector<std::string> texts(const std::vector<uint8_t>& emf, bool* complete = nullptr)
{
    std::vector<std::string> out;
    const bool done = emf::Enumerate(emf, [&](const emf::Record& r, const emf::DcState&) {
        if (r.type == emf::EMR_EXTTEXTOUTW)
            out.push_back(emf::RecordText(r).value_or("?"));
        return true;
    });
    if (complete)
        *complete = done;
    return out;
}

bool playsWithoutCrash(const std::vector<uint8_t>& emf)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    return EmfPlayer::play(painter, std::span<const uint8_t>(emf), QRectF(0, 0, 100, 100));
}

TEST(DamagedMetafile, TruncatedDataIsRefusedWithAClearError)
{
    std::vector<uint8_t> emf = twoTexts();
    emf.resize(emf.size() - 30);
    TMetafile metafile;
    EXPECT_THROW(metafile.LoadFromBytes(emf), Exception);
    EXPECT_THROW(texts(emf), Exception);
    std::vector<uint8_t> header(emf.begin(), emf.begin() + 50);
    EXPECT_THROW(metafile.LoadFromBytes(header), Exception);
    EXPECT_TRUE(metafile.Empty());
}

TEST(DamagedMetafile, RecordOfSizeZeroEndsTheWalkThere)
{
    std::vector<uint8_t> emf = twoTexts();
    const std::vector<size_t> at = offsets(emf);
    size_t second = 0;
    int seen = 0;
    for (size_t off : at)
        if (typeAt(emf, off) == emf::EMR_EXTTEXTOUTW && ++seen == 2)
            second = off;
    ASSERT_NE(second, 0u);
    put32(emf, second + 4, 0);
    bool complete = true;
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
    EXPECT_FALSE(complete);
    EXPECT_FALSE(playsWithoutCrash(emf));

    put32(emf, second + 4, 6);  // not a multiple of 4
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
    put32(emf, second + 4, 0x7FFFFFF0);  // beyond the end
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
}

TEST(DamagedMetafile, TextRecordWhoseStringRunsPastTheRecordIsSkipped)
{
    std::vector<uint8_t> emf = twoTexts();
    size_t first = 0;
    for (size_t off : offsets(emf))
        if (typeAt(emf, off) == emf::EMR_EXTTEXTOUTW) {
            first = off;
            break;
        }
    put32(emf, first + 44, 1000);  // characters
    bool complete = false;
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"secondo"});
    EXPECT_TRUE(complete);
    EXPECT_TRUE(playsWithoutCrash(emf));

    put32(emf, first + 44, 5);
    put32(emf, first + 48, 0xFFFFFFF0u);  // string offset far outside
    EXPECT_EQ(texts(emf), std::vector<std::string>{"secondo"});
    put32(emf, first + 48, 76);
    put32(emf, first + 72, 0x10000);      // advances outside
    EXPECT_EQ(texts(emf), std::vector<std::string>{"secondo"});
}

TEST(DamagedMetafile, BitmapRecordWithOffsetsOutsideIsSkipped)
{
    TBitmap bitmap(4, 4);
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    {
        TMetafileCanvas canvas(metafile);
        canvas.Draw(0, 0, bitmap);
    }
    std::vector<uint8_t> emf = metafile.Bytes();
    for (size_t off : offsets(emf))
        if (typeAt(emf, off) == emf::EMR_STRETCHDIBITS)
            put32(emf, off + 60, 0x00FFFFFF);  // bits size
    int bitmaps = 0;
    emf::Enumerate(emf, [&](const emf::Record& r, const emf::DcState&) {
        bitmaps += r.type == emf::EMR_STRETCHDIBITS;
        return true;
    });
    EXPECT_EQ(bitmaps, 0);
    EXPECT_TRUE(playsWithoutCrash(emf));
}

// A 2 x 2 24-bit BMP from the format tables: file header, 40-byte info
// header, two rows of 2 pixels padded to 8 bytes, bottom row first.
std::vector<uint8_t> handWrittenBmp()
{
    return {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // size 70, bits at 54
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,      // 2 x 2, 24 bits
        0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,              // bottom: red, green
        0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};             // top: blue, white
}

TEST(Bitmaps, HandWrittenBmpDecodesRowsBottomUp)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(handWrittenBmp());
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.PixelColor(0, 1), clRed);
    EXPECT_EQ(bitmap.PixelColor(1, 1), clLime);
    EXPECT_EQ(bitmap.PixelColor(0, 0), clBlue);
    EXPECT_EQ(bitmap.PixelColor(1, 0), clWhite);

    TBitmap again;
    again.LoadFromBytes(bitmap.SaveToBytes());
    EXPECT_EQ(again.PixelColor(0, 1), clRed);
    EXPECT_EQ(again.PixelColor(1, 0), clWhite);
}

TEST(Bitmaps, DimensionsBeyondTheDataAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> bmp = handWrittenBmp();
    bmp[18] = 100;  // width 100: 300 bytes a row, 16 bytes present
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromBytes(bmp), Exception);
    bmp = handWrittenBmp();
    put32(bmp, 18, 0x7FFFFFFF);  // absurd width
    put32(bmp, 22, 0x7FFFFFFF);
    EXPECT_THROW(bitmap.LoadFromBytes(bmp), Exception);
    bmp = handWrittenBmp();
    put32(bmp, 10, 5000);  // bits beyond the file
    EXPECT_THROW(bitmap.LoadFromBytes(bmp), Exception);
    const std::vector<uint8_t> whole = handWrittenBmp();
    EXPECT_THROW(bitmap.LoadFromBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + 20)), Exception);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmaps, CheckerPatternAlternatesWhiteAndSilver)
{
    const auto checker = MakeCheckerBitmap();
    EXPECT_EQ(checker->Width(), 8);
    EXPECT_EQ(checker->PixelColor(0, 0), clWhite);
    EXPECT_EQ(checker->PixelColor(1, 0), clSilver);
    EXPECT_EQ(checker->PixelColor(1, 1), clWhite);
    EXPECT_EQ(checker->PixelColor(7, 6), clSilver);
}

// A 2 x 2 icon, 32 bits with alpha (one transparent pixel), from the format
// tables: directory, one entry, DIB with doubled height and an AND mask.
std::vector<uint8_t> handWrittenIcon()
{
    std::vector<uint8_t> v = {0, 0, 1, 0, 1, 0,                    // reserved, icon, one image
                              2, 2, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};  // 2x2, 32 bits, size, offset 22
    const uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
    v.insert(v.end(), header, header + 40);
    const uint8_t pixels[16] = {0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF,    // bottom: red, green
                                0xFF, 0, 0, 0xFF, 0, 0, 0, 0};         // top: blue, transparent
    v.insert(v.end(), pixels, pixels + 16);
    v.insert(v.end(), 8, 0);  // mask rows
    const uint32_t size = static_cast<uint32_t>(v.size() - 22);
    std::memcpy(v.data() + 14, &size, 4);
    return v;
}

TEST(Icons, LargestImageDecodesWithItsTransparency)
{
    TIcon icon;
    icon.LoadFromBytes(handWrittenIcon());
    ASSERT_EQ(icon.Width(), 2);
    EXPECT_EQ(icon.Bitmap().PixelColor(0, 1), clRed);
    EXPECT_EQ(icon.Bitmap().PixelColor(0, 0), clBlue);
    EXPECT_EQ(icon.Bitmap().Pixel(1, 0) >> 24, 0u);
    std::vector<uint8_t> bad = handWrittenIcon();
    put32(bad, 18, 5000);  // image offset outside
    EXPECT_THROW(icon.LoadFromBytes(bad), Exception);
    bad = handWrittenIcon();
    bad[4] = 200;  // 200 entries announced, one present
    EXPECT_THROW(icon.LoadFromBytes(bad), Exception);
}

std::vector<uint8_t> someJpeg()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(Jpeg, DecodesFromMemoryAndRefusesATruncatedStream)
{
    const std::vector<uint8_t> jpeg = someJpeg();
    ASSERT_GT(jpeg.size(), 100u);
    TJPEGImage image;
    image.LoadFromBytes(jpeg);
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 8);
    const uint32_t px = image.Bitmap().Pixel(8, 4);
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 200, 8);
    EXPECT_NEAR(static_cast<int>(px & 0xFF), 30, 8);

    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    TJPEGImage damaged;
    EXPECT_THROW(damaged.LoadFromBytes(cut), Exception);
    EXPECT_TRUE(damaged.Empty());
    const std::vector<uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_THROW(damaged.LoadFromBytes(headerOnly), Exception);
    EXPECT_THROW(DecodeJpeg(std::vector<uint8_t>{0xFF, 0xD8, 0xFF}), Exception);
}

} // namespace
} // namespace zn

namespace zn {
namespace {

TEST(DamagedMetafile, PlaceableWmfWhoseSizeRunsPastTheDataIsRefused)
{
    std::vector<uint8_t> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 50, 0, 0xA0, 0x05, 0, 0, 0, 0, 0, 0,
                                1, 0, 9, 0, 0, 3, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TMetafile metafile;
    EXPECT_THROW(metafile.LoadFromBytes(wmf), Exception);
    wmf[28] = 12;  // 12 words: the header and one EOF record
    wmf[29] = 0;
    wmf.insert(wmf.end(), {3, 0, 0, 0, 0, 0});
    metafile.LoadFromBytes(wmf);
    EXPECT_EQ(metafile.Width(), 7);
}

} // namespace
} // namespace zn
