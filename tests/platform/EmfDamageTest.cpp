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

#include "EmfTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <string>
#include <vector>

namespace zn {
namespace {

using namespace emftest;

std::vector<uint8_t> twoTexts()
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(100, 100, [&](TMetafileCanvas& canvas) {
        canvas.Font().SetName("ZnFixed");
        canvas.TextOut(1, 1, "primo");
        canvas.TextOut(1, 20, "secondo");
    });
    return metafile.Bytes();
}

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
    size_t second = 0;
    int seen = 0;
    for (const RecordAt& r : Records(emf))
        if (r.type == emf::EMR_EXTTEXTOUTW && ++seen == 2)
            second = r.offset;
    ASSERT_NE(second, 0u);
    Put32(emf, second + 4, 0);
    bool complete = true;
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
    EXPECT_FALSE(complete);
    EXPECT_FALSE(playsWithoutCrash(emf));

    Put32(emf, second + 4, 6);  // not a multiple of 4
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
    Put32(emf, second + 4, 0x7FFFFFF0);  // beyond the end
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"primo"});
}

TEST(DamagedMetafile, TextRecordWhoseStringRunsPastTheRecordIsSkipped)
{
    std::vector<uint8_t> emf = twoTexts();
    size_t first = 0;
    for (const RecordAt& r : Records(emf))
        if (r.type == emf::EMR_EXTTEXTOUTW) {
            first = r.offset;
            break;
        }
    Put32(emf, first + 44, 1000);  // characters
    bool complete = false;
    EXPECT_EQ(texts(emf, &complete), std::vector<std::string>{"secondo"});
    EXPECT_TRUE(complete);
    EXPECT_TRUE(playsWithoutCrash(emf));

    Put32(emf, first + 44, 5);
    Put32(emf, first + 48, 0xFFFFFFF0u);  // string offset far outside
    EXPECT_EQ(texts(emf), std::vector<std::string>{"secondo"});
    Put32(emf, first + 48, 76);
    Put32(emf, first + 72, 0x10000);      // advances outside
    EXPECT_EQ(texts(emf), std::vector<std::string>{"secondo"});
}

TEST(DamagedMetafile, BitmapRecordWithOffsetsOutsideIsSkipped)
{
    TBitmap bitmap(4, 4);
    const TMetafile metafile = RecordPage(10, 10, [&](TMetafileCanvas& canvas) {
        canvas.Draw(0, 0, bitmap);
    });
    std::vector<uint8_t> emf = metafile.Bytes();
    for (const RecordAt& r : Records(emf))
        if (r.type == emf::EMR_STRETCHDIBITS)
            Put32(emf, r.offset + 60, 0x00FFFFFF);  // bits size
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
    Put32(bmp, 18, 0x7FFFFFFF);  // absurd width
    Put32(bmp, 22, 0x7FFFFFFF);
    EXPECT_THROW(bitmap.LoadFromBytes(bmp), Exception);
    bmp = handWrittenBmp();
    Put32(bmp, 10, 5000);  // bits beyond the file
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
    Put32(bad, 18, 5000);  // image offset outside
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

namespace zn {
namespace {

// A page with most kinds of record the recorder writes.
std::vector<uint8_t> busyPage()
{
    FontMetricsRegistry::installTestFont("ZnFixed");
    const TMetafile metafile = RecordPage(64, 64, [&](TMetafileCanvas& canvas) {
        canvas.Pen().SetWidth(2);
        canvas.Brush().SetBitmap(MakeCheckerBitmap());
        canvas.Rectangle(2, 2, 30, 30);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({5, 5, 9, 9});
        const int saved = canvas.SaveDC();
        canvas.IntersectClipRect(0, 0, 40, 40);
        canvas.MoveTo(1, 60);
        canvas.LineTo(60, 1);
        canvas.Font().SetName("ZnFixed");
        const TRect r{0, 40, 60, 60};
        canvas.TextRect(r, 1, 41, "abc");
        TBitmap bitmap(3, 2);
        canvas.StretchDraw({40, 40, 60, 60}, bitmap);
        canvas.RestoreDC(saved);
        canvas.Font().SetName("Arial");
        canvas.TextOut(1, 1, "x");
    });
    return metafile.Bytes();
}

// Every 32-bit field of the page replaced by values that break sizes,
// offsets and counts: each damaged copy is refused, or walked and played
// without a read outside the data (run under AddressSanitizer too).
TEST(DamagedMetafile, EveryFieldReplacedByExtremeValuesIsSurvived)
{
    const std::vector<uint8_t> page = busyPage();
    ASSERT_GT(page.size(), 500u);
    QImage image(64, 64, QImage::Format_RGB32);
    int refused = 0;
    for (size_t off = 0; off + 4 <= page.size(); off += 4) {
        for (uint32_t value : {0xFFFFFFFFu, 0x80000000u, 0x00001000u}) {
            std::vector<uint8_t> damaged = page;
            Put32(damaged, off, value);
            try {
                emf::Enumerate(damaged, [](const emf::Record& r, const emf::DcState&) {
                    if (r.type == emf::EMR_EXTTEXTOUTW)
                        (void)emf::RecordText(r);
                    return true;
                });
                QPainter painter(&image);
                EmfPlayer::play(painter, std::span<const uint8_t>(damaged), QRectF(0, 0, 64, 64));
            } catch (const Exception&) {
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);  // at least the header's own fields
}

TEST(Bitmaps, EveryHeaderFieldReplacedByExtremeValuesIsSurvived)
{
    const std::vector<uint8_t> bmp = handWrittenBmp();
    const std::vector<uint8_t> ico = handWrittenIcon();
    for (const auto* original : {&bmp, &ico}) {
        for (size_t off = 0; off + 4 <= original->size(); ++off) {
            for (uint32_t value : {0xFFFFFFFFu, 0x80000000u, 0x00010000u}) {
                std::vector<uint8_t> damaged = *original;
                Put32(damaged, off, value);
                try {
                    if (original == &bmp) {
                        TBitmap bitmap;
                        bitmap.LoadFromBytes(damaged);
                    } else {
                        TIcon icon;
                        icon.LoadFromBytes(damaged);
                    }
                } catch (const Exception&) {
                }
            }
        }
    }
}

} // namespace
} // namespace zn

namespace zn {
namespace {

// A placeable WMF from the format tables: a pen, a brush, a rectangle and
// an EXTTEXTOUT with a clipping rectangle and advances.
std::vector<uint8_t> smallWmf()
{
    std::vector<uint16_t> w = {0xCDD7, 0x9AC6, 0, 0, 0, 64, 64, 1440, 0, 0, 0,
                               1, 9, 0x0300, 0, 0, 2, 12, 0, 0,
                               8, 0, 0x02FA, 0, 1, 0, 0, 0,
                               7, 0, 0x02FC, 0, 0x00FF, 0, 0,
                               4, 0, 0x012D, 0,
                               4, 0, 0x012D, 1,
                               7, 0, 0x041B, 40, 40, 4, 4,
                               // EXTTEXTOUT y 10, x 5, 3 characters, ETO_CLIPPED, rect, "abc" + pad, 3 advances
                               16, 0, 0x0A32, 10, 5, 3, 4, 0, 0, 60, 60, 0x6261, 0x0063, 7, 7, 7,
                               3, 0, 0};
    const uint32_t words = static_cast<uint32_t>(w.size() - 11);
    w[14] = static_cast<uint16_t>(words);
    return FromWords(w);
}

TEST(DamagedMetafile, WmfFieldsReplacedByExtremeValuesAreSurvived)
{
    const std::vector<uint8_t> wmf = smallWmf();
    QImage image(64, 64, QImage::Format_RGB32);
    {
        TMetafile metafile;
        metafile.LoadFromBytes(wmf);
        QPainter painter(&image);
        EXPECT_TRUE(EmfPlayer::play(painter, metafile, QRectF(0, 0, 64, 64)));
    }
    for (size_t off = 0; off + 2 <= wmf.size(); off += 2) {
        for (uint16_t value : {uint16_t{0xFFFF}, uint16_t{0x8000}, uint16_t{0x0100}}) {
            std::vector<uint8_t> damaged = wmf;
            damaged[off] = static_cast<uint8_t>(value);
            damaged[off + 1] = static_cast<uint8_t>(value >> 8);
            try {
                TMetafile metafile;
                metafile.LoadFromBytes(damaged);
                QPainter painter(&image);
                EmfPlayer::play(painter, metafile, QRectF(0, 0, 64, 64));
            } catch (const Exception&) {
            }
        }
    }
}

TEST(Jpeg, EveryTruncationAndSomeCorruptionsGiveAnErrorOrAPicture)
{
    const std::vector<uint8_t> jpeg = someJpeg();
    for (size_t cut = 0; cut < jpeg.size(); cut += 7) {
        try {
            DecodeJpeg(std::span<const uint8_t>(jpeg.data(), cut));
            ADD_FAILURE() << "a stream cut at " << cut << " decoded";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Errore JPEG", 0), 0u);
        }
    }
    for (size_t off = 2; off < jpeg.size(); off += 5) {
        std::vector<uint8_t> damaged = jpeg;
        damaged[off] ^= 0xFF;
        try {
            DecodeJpeg(damaged);
        } catch (const Exception&) {
        }
    }
}

} // namespace
} // namespace zn

namespace zn {
namespace {

std::vector<uint32_t> soundTypes(const std::vector<uint8_t>& emf)
{
    std::vector<uint32_t> types;
    emf::Enumerate(emf, [&](const emf::Record& r, const emf::DcState&) {
        types.push_back(r.type);
        return true;
    });
    return types;
}

// Drawing records shorter than their fixed fields (bounds at bytes 8 to 23
// included), or whose bitmaps lie outside, are not handed on nor played.
TEST(DamagedMetafile, DrawingRecordsTooShortForTheirFieldsAreSkipped)
{
    const std::vector<uint8_t> empty = RecordPage(20, 20, [](TMetafileCanvas&) {}).Bytes();
    std::vector<std::vector<uint8_t>> records;
    // FRAMERGN, INVERTRGN, PAINTRGN, MASKBLT, PLGBLT, POLYTEXTOUTA, POLYTEXTOUTW: 12 bytes each
    for (uint32_t type : {72u, 73u, 74u, 78u, 79u, 96u, 97u})
        records.push_back(MakeRecord(type, {0}));
    // A MASKBLT of its full 128 bytes without bitmaps is sound; with its
    // source bitmap header at offset 0xFFFF0000 it is not.
    std::vector<uint8_t> maskBlt = MakeRecord(emf::EMR_MASKBLT, std::vector<uint32_t>(30, 0));
    ASSERT_EQ(maskBlt.size(), 128u);
    records.push_back(maskBlt);
    Put32(maskBlt, 84, 0xFFFF0000u);  // offBmiSrc
    Put32(maskBlt, 88, 40);           // cbBmiSrc
    records.push_back(maskBlt);
    // A PLGBLT of its full 140 bytes whose mask bits run past the record.
    std::vector<uint8_t> plgBlt = MakeRecord(emf::EMR_PLGBLT, std::vector<uint32_t>(33, 0));
    ASSERT_EQ(plgBlt.size(), 140u);
    Put32(plgBlt, 132, 100);  // offBitsMask
    Put32(plgBlt, 136, 41);   // cbBitsMask: 100 + 41 > 140
    records.push_back(plgBlt);
    // POLYTEXTOUTW announcing two 40-byte texts in a 40-byte record.
    records.push_back(MakeRecord(emf::EMR_POLYTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 2}));

    const std::vector<uint8_t> page = WithRecords(empty, records);
    EXPECT_EQ(soundTypes(page), (std::vector<uint32_t>{emf::EMR_HEADER, emf::EMR_MASKBLT, emf::EMR_EOF}));
    EXPECT_TRUE(playsWithoutCrash(page));
}

// A 1024 x 1024 one-bit DIB pattern brush record (all 128 KiB of bits present).
std::vector<uint8_t> bigPatternBrush(uint32_t handle)
{
    std::vector<uint32_t> fields = {handle, 0, 32, 48, 32 + 48, 1024 * 1024 / 8};
    std::vector<uint8_t> r = MakeRecord(emf::EMR_CREATEDIBPATTERNBRUSHPT, fields);
    // BITMAPINFOHEADER: 40 bytes, 1024 x 1024, one plane, 1 bit; two palette entries
    std::vector<uint8_t> info(48, 0);
    Put32(info, 0, 40);
    Put32(info, 4, 1024);
    Put32(info, 8, 1024);
    Put32(info, 12, 1 | (1 << 16));
    r.insert(r.end(), info.begin(), info.end());
    r.resize(r.size() + 1024 * 1024 / 8, 0);
    Put32(r, 4, static_cast<uint32_t>(r.size()));
    return r;
}

// Each brush holds a million pixels: sixteen fill the budget of one
// playback exactly, the seventeenth becomes a plain brush.
TEST(DamagedMetafile, PatternBrushesStopAtThePixelBudgetOfAPlayback)
{
    ASSERT_EQ(TBitmap::MaxPatternBudget, 16 * 1024 * 1024);
    std::vector<std::vector<uint8_t>> records;
    for (uint32_t i = 1; i <= 17; ++i) {
        records.push_back(bigPatternBrush(i));
        records.push_back(MakeRecord(emf::EMR_SELECTOBJECT, {i}));
    }
    const std::vector<uint8_t> page =
        WithRecords(RecordPage(20, 20, [](TMetafileCanvas&) {}).Bytes(), records);
    // The brush selected before each later brush record, and before the end.
    std::vector<bool> patterned;
    emf::Enumerate(page, [&](const emf::Record& r, const emf::DcState& s) {
        if ((r.type == emf::EMR_CREATEDIBPATTERNBRUSHPT && r.u32(8) > 1) || r.type == emf::EMR_EOF)
            patterned.push_back(s.brush.pattern != nullptr);
        return true;
    });
    std::vector<bool> expected(16, true);
    expected.push_back(false);
    EXPECT_EQ(patterned, expected);
}

} // namespace
} // namespace zn

namespace zn {
namespace {

// The header is record 0; a record left out for its size still takes its
// number, in an enumeration and in the player alike.
TEST(DamagedMetafile, RecordsKeepTheirNumbersPastARecordThatIsLeftOut)
{
    const std::vector<uint8_t> page = WithRecords(RecordPage(20, 20, [](TMetafileCanvas&) {}).Bytes(),
                                                  {MakeRecord(emf::EMR_MASKBLT, {0}), MakeRecord(emf::EMR_SETBKMODE, {1})});
    std::vector<std::pair<uint32_t, uint32_t>> enumerated, played;
    emf::Enumerate(page, [&](const emf::Record& r, const emf::DcState&) {
        enumerated.emplace_back(r.type, r.number);
        return true;
    });
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    EmfPlayer::play(painter, std::span<const uint8_t>(page), QRectF(0, 0, 20, 20), [&](EmfPlayRecord& r) {
        played.emplace_back(r.type(), static_cast<uint32_t>(r.index()));
        r.play();
        return true;
    });
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {emf::EMR_HEADER, 0}, {emf::EMR_SETBKMODE, 2}, {emf::EMR_EOF, 3}};
    EXPECT_EQ(enumerated, expected);
    EXPECT_EQ(played, expected);
}

} // namespace
} // namespace zn

namespace zn {
namespace {

// A placeable WMF of 64 x 32 units with seventeen 1024 x 1024 one-bit
// pattern brushes (both palette entries black), then a rectangle in the
// sixteenth brush on the left and one in the seventeenth on the right.
std::vector<uint8_t> wmfWithBigPatterns()
{
    std::vector<uint16_t> w = {0xCDD7, 0x9AC6, 0, 0, 0, 64, 32, 1440, 0, 0, 0,
                               1, 9, 0x0300, 0, 0, 17, 0, 0, 0};
    std::vector<uint16_t> brush = {0, 0, 0x0142, 0, 0};  // size, function, style, usage
    const uint16_t info[24] = {40, 0, 1024, 0, 1024, 0, 1, 1};  // header; palette and the rest zero
    brush.insert(brush.end(), info, info + 24);
    brush.resize(brush.size() + 1024 * 1024 / 16, 0);
    brush[0] = static_cast<uint16_t>(brush.size());
    brush[1] = static_cast<uint16_t>(brush.size() >> 16);
    for (int i = 0; i < 17; ++i)
        w.insert(w.end(), brush.begin(), brush.end());
    const std::vector<uint16_t> tail = {4, 0, 0x012D, 15,  7, 0, 0x041B, 30, 30, 2, 2,    // select 16th, rectangle
                                        4, 0, 0x012D, 16,  7, 0, 0x041B, 30, 62, 2, 34,   // select 17th, rectangle
                                        3, 0, 0};
    w.insert(w.end(), tail.begin(), tail.end());
    const uint32_t words = static_cast<uint32_t>(w.size() - 11);
    w[14] = static_cast<uint16_t>(words);
    w[15] = static_cast<uint16_t>(words >> 16);
    return FromWords(w);
}

TEST(DamagedMetafile, WmfPatternBrushesStopAtThePixelBudgetOfAPlayback)
{
    TMetafile metafile;
    metafile.LoadFromBytes(wmfWithBigPatterns());
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    {
        QPainter painter(&image);
        EXPECT_TRUE(EmfPlayer::play(painter, metafile, QRectF(0, 0, 64, 32)));
    }
    EXPECT_EQ(image.pixel(15, 15) & 0xFFFFFF, 0x000000u);  // the sixteenth brush: its pattern
    EXPECT_EQ(image.pixel(48, 15) & 0xFFFFFF, 0xFFFFFFu);  // the seventeenth: a plain brush
}

} // namespace
} // namespace zn
