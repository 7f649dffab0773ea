// A prepared page saved as an EMF file through the preview's save command,
// read back by an independent converter (emf2svg-conv): it must take the
// file and draw the page's texts (an accented letter and the euro sign
// among them, recorded as UTF-16) in their face, its filled and framed text
// box and its picture, each where the page has it. The converter comes
// with scripts/install-deps.sh: a missing one fails the test.
//
// emf2svg-conv sizes its drawing by the header's bounds (the device-pixel
// rectangle around what is drawn) and shifts it by the bounds' corner, so
// the drawing of a page drawn to its edges has the page's size.
#include <QByteArray>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "build/RecordedPageSupport.h"
#include "build/ReportBuildSupport.h"
#include "model/PictureView.h"
#include "platform/Bitmap.h"
#include "platform/EmfRecords.h"
#include "platform/ModalSeam.h"
#include "platform/TempDir.h"
#include "preview/PreviewTestSupport.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;

// The converter's elements. Positions are in page pixels, as the
// converter writes them inside the group that shifts the drawing.
struct SvgText {
    std::string text;
    std::string font; // font-family
    double x = 0;     // start of the line
    double y = 0;     // baseline
};
struct SvgImage {
    double x = 0, y = 0, width = 0, height = 0; // pixels
    QImage pixels;                               // the embedded PNG
};
struct Svg {
    double width = 0;  // pixels
    double height = 0; // pixels
    double shiftX = 0, shiftY = 0; // the group's translation, pixels
    std::vector<SvgText> texts;
    std::vector<SvgImage> images;
    std::vector<std::string> fills;   // the fill colour of each path and rect ("#ffff00")
    std::vector<std::string> strokes; // the stroke colour of each outlined one
};

double Number(const QXmlStreamAttributes& attributes, const char* name)
{
    QString text = attributes.value(name).toString();
    text.remove("px");
    return text.toDouble();
}

// A colour given as fill="#..." or in the style as "fill:#...".
std::string Paint(const QXmlStreamAttributes& attributes, const QString& name)
{
    if (attributes.hasAttribute(name))
        return attributes.value(name).toString().toStdString();
    const QRegularExpressionMatch style =
        QRegularExpression(name + R"(\s*:\s*([^;"\s]+))").match(attributes.value("style").toString());
    return style.hasMatch() ? style.captured(1).toStdString() : std::string();
}

Svg ReadSvg(const std::string& document)
{
    Svg svg;
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"svg") {
            svg.width = Number(attributes, "width");
            svg.height = Number(attributes, "height");
        } else if (name == u"g") {
            const QRegularExpressionMatch shift =
                QRegularExpression(R"(translate\(\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*\))")
                    .match(attributes.value("transform").toString());
            if (shift.hasMatch()) {
                svg.shiftX = shift.captured(1).toDouble();
                svg.shiftY = shift.captured(2).toDouble();
            }
        } else if (name == u"text") {
            SvgText text{{}, attributes.value("font-family").toString().toStdString(),
                         Number(attributes, "x"), Number(attributes, "y")};
            text.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
            svg.texts.push_back(text);
        } else if (name == u"image") {
            SvgImage image{Number(attributes, "x"), Number(attributes, "y"),
                           Number(attributes, "width"), Number(attributes, "height"), {}};
            const QString href = attributes.value("xlink:href").toString();
            const qsizetype comma = href.indexOf(',');
            if (href.startsWith("data:image/png;base64,") && comma >= 0)
                image.pixels.loadFromData(QByteArray::fromBase64(href.mid(comma + 1).toLatin1()), "PNG");
            svg.images.push_back(image);
        } else if (name == u"path" || name == u"rect") {
            svg.fills.push_back(Paint(attributes, "fill"));
            const std::string stroke = Paint(attributes, "stroke");
            if (!stroke.empty() && stroke != "none")
                svg.strokes.push_back(stroke);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return svg;
}

class SavedEmfReaderTest : public ::testing::Test {
protected:
    SavedEmfReaderTest() : r(*t.report) {}

    void TearDown() override
    {
        delete window.data();
        previewtest::FlushDeferredDeletes();
    }

    // A text object in 16-pixel Arial, 300 x 24 pixels.
    TznMemoView& AddText(int32_t x, int32_t y, const std::string& text)
    {
        TznMemoView& memo = t.AddMemo(t.Page(0), x, y, text, 0, 300, 24);
        memo.Font.SetName("Arial");
        memo.Font.SetHeight(-16);
        return memo;
    }

    // Shows the report's pages, then saves the page at the top with the
    // dialog's EMF type as "pagina", as a person picks them; answers the
    // file written.
    std::string SaveShownPage()
    {
        window = new TStandardPreview();
        previewtest::ShowAtSize(*window, r, 1000, 760);
        const std::string name = dir.File("pagina");
        ScopedModalResponder dialogs(QDialog::Accepted, [&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectNameFilter(files.nameFilters().at(1)); // "Enhanced Meta File - File Grafico (*.emf)"
            files.selectFile(QString::fromStdString(name));
        });
        window->Save();
        EXPECT_EQ(dialogs.Count(), 1);
        EXPECT_TRUE(std::filesystem::exists(name + ".emf"));
        return name + ".emf";
    }

    // emf2svg-conv's drawing of the file; fails when the converter is
    // missing or refuses the file.
    Svg Convert(const std::string& emfPath)
    {
        const QString converter = QStandardPaths::findExecutable("emf2svg-conv");
        EXPECT_FALSE(converter.isEmpty()) << "emf2svg-conv is missing: run scripts/install-deps.sh";
        if (converter.isEmpty())
            return {};
        const std::string svgPath = dir.File("pagina.svg");
        QProcess process;
        process.start(converter, {"-i", QString::fromStdString(emfPath), "-o", QString::fromStdString(svgPath)});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(std::filesystem::exists(svgPath));
        if (!std::filesystem::exists(svgPath))
            return {};
        return ReadSvg(dir.Read("pagina.svg"));
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
    test::TempDir dir;
    QPointer<TStandardPreview> window;
};

TEST_F(SavedEmfReaderTest, TheConverterDrawsTheTextsBoxAndPictureOfTheSavedPageWhereThePageHasThem)
{
    AddText(96, 96, "Conto n. 17");
    AddText(96, 130, "Quantit\xC3\xA0 e qualit\xC3\xA0");
    TznMemoView& price = AddText(96, 164, "Prezzo (\xE2\x82\xAC) 12,50");
    price.FillColor = clYellow;
    price.FrameSides = frAllSides;
    // A 4 x 4 picture, red in its top left corner and blue in the bottom
    // right one, stretched over 96 x 96 pixels.
    auto* picture = new TznPictureView(&r);
    picture->X = 400;
    picture->Y = 96;
    picture->Width = 96;
    picture->Height = 96;
    picture->Flags = pfStretched;
    auto bitmap = std::make_unique<TBitmap>(4, 4);
    bitmap->SetPixelColor(0, 0, clRed);
    bitmap->SetPixelColor(3, 3, clBlue);
    picture->Picture.SetGraphic(std::move(bitmap));
    t.Page(0).AddObject(picture);
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.EMFPages->Count(), 1);

    const Svg svg = Convert(SaveShownPage());

    // The drawing covers the objects, from the first text box's corner
    // (96, 96) to the picture's far corner (496, 192).
    EXPECT_NEAR(svg.width, 400, 1.5);
    EXPECT_NEAR(svg.height, 96, 1.5);
    EXPECT_NEAR(svg.shiftX, -96, 0.5);
    EXPECT_NEAR(svg.shiftY, -96, 0.5);

    // Every text the page records, in Arial, each line starting where the
    // page starts it (2 pixels into its box) with its baseline within the
    // box's 16-pixel line.
    const std::vector<recordedpage::Text> recorded =
        recordedpage::TextsOf(r.EMFPages->Items(0)->Metafile->Bytes());
    ASSERT_EQ(recorded.size(), 3u);
    ASSERT_EQ(svg.texts.size(), 3u);
    const int32_t tops[] = {96, 130, 164};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(recorded[i].text);
        EXPECT_EQ(svg.texts[i].text, recorded[i].text);
        EXPECT_EQ(svg.texts[i].font, "Arial");
        EXPECT_NEAR(svg.texts[i].x, 98, 0.5);
        EXPECT_GT(svg.texts[i].y, tops[i] + 8);
        EXPECT_LT(svg.texts[i].y, tops[i] + 18);
    }
    EXPECT_EQ(svg.texts[1].text, "Quantit\xC3\xA0 e qualit\xC3\xA0");
    EXPECT_EQ(svg.texts[2].text, "Prezzo (\xE2\x82\xAC) 12,50");

    // The yellow box and its black frame.
    EXPECT_NE(std::find(svg.fills.begin(), svg.fills.end(), "#ffff00"), svg.fills.end());
    EXPECT_NE(std::find(svg.strokes.begin(), svg.strokes.end(), "#000000"), svg.strokes.end());

    // The picture on its square, the right way up.
    ASSERT_EQ(svg.images.size(), 1u);
    const SvgImage& image = svg.images[0];
    EXPECT_NEAR(image.x, 400, 0.5);
    EXPECT_NEAR(image.y, 96, 0.5);
    EXPECT_NEAR(image.width, 97, 1.5);
    EXPECT_NEAR(image.height, 97, 1.5);
    ASSERT_FALSE(image.pixels.isNull());
    const QImage pixels = image.pixels.scaled(4, 4);
    EXPECT_EQ(pixels.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels.pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels.pixel(3, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// A page drawn to its edges: the converter's drawing has the page's size
// as the header gives it, the frame (hundredths of a millimetre) on the
// reference device's pixels per millimetre.
TEST_F(SavedEmfReaderTest, APageDrawnToItsEdgesIsDrawnAtThePagesSize)
{
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        r.EMFPages->Clear();
        const int32_t width = landscape ? previewtest::A4Height : previewtest::A4Width;
        const int32_t height = landscape ? previewtest::A4Width : previewtest::A4Height;
        // The page's pixels, as the preview lays the page out.
        const int32_t pixelsWide = width * 96 / 254;
        const int32_t pixelsHigh = height * 96 / 254;
        previewtest::AddPage(r, width, height, [=](TMetafileCanvas& canvas) {
            canvas.Brush().SetColor(clSilver);
            canvas.FillRect(TRect{0, 0, pixelsWide, pixelsHigh});
            canvas.Font().SetName("Arial");
            canvas.Font().SetHeight(-16);
            canvas.TextOut(40, 40, "Citt\xC3\xA0 \xE2\x82\xAC");
        });
        const Svg svg = Convert(SaveShownPage());
        delete window.data();

        const std::vector<uint8_t>& bytes = r.EMFPages->Items(0)->Metafile->Bytes();
        const emf::Header header = emf::ReadHeader(bytes);
        ASSERT_GT(header.millimeters.cx, 0);
        ASSERT_GT(header.millimeters.cy, 0);
        const double pageWidth =
            (header.frame.Right - header.frame.Left + 1) / 100.0 * header.device.cx / header.millimeters.cx;
        const double pageHeight =
            (header.frame.Bottom - header.frame.Top + 1) / 100.0 * header.device.cy / header.millimeters.cy;
        // A4 in page pixels, 793 x 1122 upright.
        EXPECT_NEAR(pageWidth, landscape ? previewtest::A4PixelHeight : previewtest::A4PixelWidth, 1.5);
        EXPECT_NEAR(pageHeight, landscape ? previewtest::A4PixelWidth : previewtest::A4PixelHeight, 1.5);
        EXPECT_NEAR(svg.width, pageWidth, 1.5);
        EXPECT_NEAR(svg.height, pageHeight, 1.5);
        EXPECT_NEAR(svg.shiftX, 0, 0.5);
        EXPECT_NEAR(svg.shiftY, 0, 0.5);
        ASSERT_EQ(svg.texts.size(), 1u);
        EXPECT_EQ(svg.texts[0].text, "Citt\xC3\xA0 \xE2\x82\xAC");
        EXPECT_NEAR(svg.texts[0].x, 40, 0.5);
        EXPECT_NE(std::find(svg.fills.begin(), svg.fills.end(), "#c0c0c0"), svg.fills.end());
    }
}

} // namespace
} // namespace zn
