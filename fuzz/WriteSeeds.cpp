// Writes seeds for the fuzz targets with the project's own writers: recorded
// pages, a report file with every kind of object and picture, a prepared
// report, and pictures in the forms Qt writes. The seeds written by hand
// from the formats sit next to them in fuzz/corpus/.
//
// Usage: fuzz_write_seeds <corpus folder>
//
// Units: page pixels at 96 per inch.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "build/EMFPages.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/EmfRecorder.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"
#include "platform/Stream.h"

namespace {

using namespace zn;

// Set once by main before WriteAll runs; Write puts every seed below it. A relative path counts
// from the working directory.
std::filesystem::path corpus;

// Puts one seed at corpus/target/name, replacing a file of that name. The exception on failure
// goes up through WriteAll to main, so the seeds not yet written are skipped while the earlier
// ones stay.
void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(corpus / target);
    std::ofstream file(corpus / target / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened is in a failed state too, so a failed open is caught here.
    if (!file)
        throw std::runtime_error("cannot write " + (corpus / target / name).string());
}


// A page that uses most of what the recorder writes: shapes, text in two
// fonts, a clip, a saved and restored state, a bitmap and a pattern brush.
void DrawPage(TCanvas& canvas)
{
    canvas.Pen().SetColor(clBlue);
    canvas.Pen().SetWidth(2);
    canvas.Rectangle(40, 40, 300, 120);
    canvas.MoveTo(40, 140);
    canvas.LineTo(300, 180);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(12);
    canvas.TextOut(50, 60, "Pagina 1 àèé €");
    // Saved before the clip is set, so that RestoreDC below lifts the clip again; otherwise the
    // bitmap and the patterned rectangle, both right of x = 200, would be cut away.
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect(60, 200, 200, 260);
    canvas.Brush().SetColor(clRed);
    // Larger than the clip on every side: of 50..250 by 190..270 only 60..200 by 200..260 can
    // show.
    canvas.FillRect({50, 190, 250, 270});
    canvas.Font().SetName("Times New Roman");
    canvas.Font().SetStyle(fsBold | fsItalic);
    canvas.TextRect({60, 200, 200, 260}, 62, 202, "Testo tagliato dal rettangolo");
    canvas.RestoreDC(saved);
    TBitmap picture(3, 2);
    picture.SetPixelColor(0, 0, clRed);
    picture.SetPixelColor(2, 1, clLime);
    // Enlarges the 3 x 2 bitmap to 60 x 40, so each of its pixels covers 20 x 20.
    canvas.StretchDraw({320, 40, 380, 80}, picture);
    auto pattern = std::make_shared<TBitmap>(8, 8);
    pattern->SetPixelColor(1, 1, clBlack);
    canvas.Brush().SetBitmap(pattern);
    canvas.Rectangle(320, 100, 400, 160);
}

// Records what draw paints and returns the bytes of the metafile. The size is A4 at 96 per inch
// (210 mm / 25.4 * 96 = 793.7). draw is a plain function pointer, so a lambda passed here cannot
// capture anything.
std::vector<uint8_t> RecordedPage(void (*draw)(TCanvas&))
{
    TMetafile page;
    page.SetWidth(794);
    page.SetHeight(1123);
    {
        // The canvas is closed and destroyed within this block, so the recording has ended before
        // Bytes() reads the page.
        TMetafileCanvas canvas(page);
        draw(canvas);
        canvas.Close();
    }
    return page.Bytes();
}

// Encodes the image in memory with Qt's writer for that format; quality -1 is Qt's default. save()
// returns false when Qt has no writer for the format, which ends here as an exception.
std::vector<uint8_t> QtPicture(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        throw std::runtime_error(std::string("Qt cannot write ") + format);
    return {bytes.begin(), bytes.end()};
}

// Red grows with x and green with y, while alpha alternates between 255 and 64 like a chessboard.
// The alpha counts only in a format that stores it, so it is lost in RGB32.
QImage Gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, 128, (x + y) % 2 ? 255 : 64));
    return image;
}

// A placeable Windows metafile of 100 x 100 logical units at 1440 per inch:
// a window, a pen and brush, a rectangle, an ellipse and a text.
std::vector<uint8_t> PlaceableWmf()
{
    std::vector<uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 1440, 0, 0, 0};
    // The last header word is the XOR of the ten before it. It is still 0 during the loop and so
    // changes nothing: 0xCDD7 ^ 0x9AC6 = 0x5711, the two 100s cancel out, and ^ 1440 (0x05A0)
    // gives 0x52B1.
    uint16_t check = 0;
    for (uint16_t w : words)
        check ^= w;
    words.back() = check;
    // Each entry is the function number and its parameters, without the size. WMF stores
    // parameters last to first, so a rectangle reads bottom, right, top, left and a text position
    // y before x. SELECTOBJECT names objects by order of creation: 0 is the pen, 1 the brush.
    const std::vector<std::vector<uint16_t>> records = {
        {0x020B, 0, 0},                 // SETWINDOWORG
        {0x020C, 100, 100},             // SETWINDOWEXT
        {0x02FA, 0, 1, 0, 0x00FF, 0},   // CREATEPENINDIRECT: solid, width 1, red
        {0x012D, 0},                    // SELECTOBJECT
        {0x02FC, 0, 0xFF00, 0, 0},      // CREATEBRUSHINDIRECT: solid, green
        {0x012D, 1},                    // SELECTOBJECT
        {0x041B, 90, 90, 10, 10},       // RECTANGLE
        {0x0418, 80, 80, 20, 20},       // ELLIPSE
        {0x0521, 2, 0x6B4F, 50, 30},    // TEXTOUT "Ok" at (30, 50)
    };
    std::vector<uint16_t> body;
    for (const auto& r : records) {
        // A record's size counts 16-bit words, including the two that hold the size: SETWINDOWORG
        // has 3 words here and is written as 5.
        const uint32_t size = static_cast<uint32_t>(r.size() + 2);
        body.push_back(static_cast<uint16_t>(size));
        body.push_back(static_cast<uint16_t>(size >> 16));
        body.insert(body.end(), r.begin(), r.end());
    }
    body.insert(body.end(), {3, 0, 0}); // EOF
    // The size in words of the 9-word header and all records with EOF, here 9 + 57 = 66. The 11
    // words of the placeable header are not counted.
    const uint32_t total = static_cast<uint32_t>(9 + body.size());
    std::vector<uint16_t> header = {1, 9, 0x0300, static_cast<uint16_t>(total), static_cast<uint16_t>(total >> 16), 2, 5, 0, 0};
    words.insert(words.end(), header.begin(), header.end());
    words.insert(words.end(), body.begin(), body.end());
    std::vector<uint8_t> bytes;
    // Low byte first, as the format demands, whatever the byte order of the machine.
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

// Puts eight fixed bytes ahead of the picture, so its own signature starts at offset 8 and a
// reader that looks only at offset 0 does not find it.
std::vector<uint8_t> BehindPrefix(const std::vector<uint8_t>& picture)
{
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0x3E, 0, 0, 0};
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    return bytes;
}

// Reads the bytes with the picture class's own loader. An exception from it is not caught here, so
// a picture that the loader refuses stops the run.
template <typename Graphic> std::unique_ptr<TGraphic> Loaded(const std::vector<uint8_t>& bytes)
{
    auto graphic = std::make_unique<Graphic>();
    graphic->LoadFromBytes(bytes);
    return graphic;
}

void AddPicture(TznReport& report, TznPage& page, int32_t y, std::unique_ptr<TGraphic> graphic, uint16_t flags)
{
    auto* view = new TznPictureView(&report);
    view->X = 40;
    view->Y = y;
    view->Width = 120;
    view->Height = 80;
    view->Flags = flags;
    view->Picture.SetGraphic(std::move(graphic));
    page.AddObject(view);
}

// Makes each picture once and hands the same bytes to several targets; the first argument of Write
// is the target's subfolder. The two report files come last and reuse the pictures.
void WriteAll()
{
    const std::vector<uint8_t> page = RecordedPage(DrawPage);
    const std::vector<uint8_t> blank = RecordedPage([](TCanvas&) {});
    const std::vector<uint8_t> bmp = TBitmap(5, 3).SaveToBytes();
    // On an indexed image setPixel expects a palette index, so the gradient is painted in ARGB32
    // and converted afterwards. Rows of 7 one-byte pixels are padded to 8 bytes in the file.
    const std::vector<uint8_t> bmp8 = QtPicture(Gradient(7, 5, QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8), "BMP");
    const std::vector<uint8_t> bmp32 = QtPicture(Gradient(6, 4, QImage::Format_ARGB32), "BMP");
    const std::vector<uint8_t> icon = QtPicture(Gradient(16, 16, QImage::Format_ARGB32), "ICO");
    // 17 x 9 is no multiple of the 8-pixel JPEG block, so the right and bottom blocks are only
    // partly used; the grey picture below fills exactly one block.
    const std::vector<uint8_t> jpeg = QtPicture(Gradient(17, 9, QImage::Format_RGB32), "JPG", 90);
    const std::vector<uint8_t> grey = QtPicture(Gradient(8, 8, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8), "JPG", 50);
    const std::vector<uint8_t> wmf = PlaceableWmf();

    for (const char* target : {"EmfPlay", "EmfEnumerate"}) {
        Write(target, "recorded-page.emf", page);
        Write(target, "recorded-blank.emf", blank);
    }
    Write("Bitmap", "recorded-24bit.bmp", bmp);
    Write("Bitmap", "qt-8bit.bmp", bmp8);
    Write("Bitmap", "qt-32bit.bmp", bmp32);
    Write("Icon", "qt-32bit.ico", icon);
    Write("Jpeg", "qt-colour.jpg", jpeg);
    Write("Jpeg", "qt-grey.jpg", grey);
    Write("WmfPlay", "shapes.wmf", wmf);
    Write("BlobPicture", "recorded-page.emf", page);
    Write("BlobPicture", "recorded-24bit.bmp", bmp);
    Write("BlobPicture", "prefixed-8bit.bmp", BehindPrefix(bmp8));
    Write("BlobPicture", "qt-32bit.ico", icon);
    Write("BlobPicture", "prefixed.ico", BehindPrefix(icon));
    Write("BlobPicture", "qt-colour.jpg", jpeg);
    Write("BlobPicture", "shapes.wmf", wmf);

    // A report file with a text object and one picture object of each kind.
    {
        TznReport report;
        // Relies on a new report already having a page; none is added here.
        TznPage& first = *report.Pages->Items(0);
        auto* memo = new TznMemoView(&report);
        memo->X = 40;
        memo->Y = 20;
        memo->Width = 300;
        memo->Height = 40;
        memo->Memo.Add("Totale [SUM([Prezzo])] al [DATE]");
        memo->Font.SetName("Arial");
        memo->Font.SetSize(11);
        first.AddObject(memo);
        // The tops lie 100 apart and each picture is 80 high, which leaves gaps of 20; the first
        // starts below the text object, which ends at 60.
        AddPicture(report, first, 80, std::make_unique<TBitmap>(TBitmap(5, 3)), pfStretched);
        AddPicture(report, first, 180, Loaded<TMetafile>(page), pfStretched | pfKeepAspect);
        AddPicture(report, first, 280, Loaded<TIcon>(icon), pfCentered);
        AddPicture(report, first, 380, Loaded<TJPEGImage>(jpeg), 0);
        AddPicture(report, first, 480, Loaded<TMetafile>(wmf), pfStretched);
        TMemoryStream stream;
        report.WriteToStream(stream);
        Write("ReportFile", "objects.znf", stream.Bytes());
    }

    // A prepared report of two pages on different paper.
    {
        TznReport report;
        // Sizes are in tenths of a millimetre: code 9 is A4, 210 x 297 mm, and 256 a custom size
        // of 148 x 210 mm. Both tuples need the same element types to share one list, hence the
        // uint8_t.
        for (const auto& [paper, width, height, orientation] :
             {std::tuple{9, 2100, 2970, uint8_t{0}}, std::tuple{256, 1480, 2100, uint8_t{1}}}) {
            TznPage templatePage(paper, width, height, orientation);
            // Must come before DrawPage, which paints through the global PageCanvas and not
            // through the page added here.
            report.EMFPages->AddPage(templatePage);
            DrawPage(*PageCanvas);
            // Destroys the canvas of the page just added, the last one, so its recording is over
            // before the next page is added or the stream is written.
            report.EMFPages->Items(report.EMFPages->Count() - 1)->Canvas.reset();
        }
        TMemoryStream stream;
        report.EMFPages->WriteToStream(stream);
        Write("PreparedFile", "two-pages.znp", stream.Bytes());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 when a seed could not be made or written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_write_seeds <corpus folder>\n");
        return 2;
    }
    // Has to precede the QApplication, which picks its platform when constructed. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    corpus = argv[1];
    zn::PrinterModuleStart();
    zn::EngineStart();
    int result = 0;
    // Caught here so that the engine and the printer module are still ended, in reverse order of
    // their start. By then the reports local to WriteAll are already destroyed.
    try {
        WriteAll();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fuzz_write_seeds: %s\n", error.what());
        result = 1;
    }
    zn::EngineEnd();
    zn::PrinterModuleEnd();
    return result;
}
