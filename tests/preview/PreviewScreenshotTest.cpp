// The window as a person sees it: a two-page report rendered offscreen. The
// picture is written to the path in ZN_PREVIEW_SCREENSHOT when it is set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "PreviewTestSupport.h"
#include "preview/PaintPanel.h"

namespace zn {

using namespace previewtest;

namespace {

// Draws one page in page pixels: x from 60 to 733 on a 793 pixel wide A4 sheet leaves 60 blank on
// both sides. pageNo changes only the heading, the item numbers and the closing text.
void DrawInvoice(TMetafileCanvas& canvas, int pageNo)
{
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(16);
    canvas.Font().SetStyle(fsBold);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(60, 50, pageNo == 1 ? "Fattura n. 125" : "Fattura n. 125 (segue)");
    canvas.Font().SetSize(10);
    canvas.Font().SetStyle(0);
    canvas.Brush().SetColor(clSilver);
    canvas.FillRect({60, 100, 733, 124});
    // Without a clear brush the rows below the bar would get silver boxes behind their text.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(66, 104, "Articolo");
    canvas.TextOut(600, 104, "Importo");
    for (int i = 0; i < 20; ++i) {
        // The last row is at 134 + 19 * 22 = 552, well above the rule at 1040.
        const int y = 134 + i * 22;
        // Numbering runs on: page 1 has 1 to 20, page 2 has 21 to 40.
        canvas.TextOut(66, y, "Voce " + std::to_string((pageNo - 1) * 20 + i + 1));
        canvas.TextOut(600, y, "€ " + std::to_string(10 + i * 3) + ",00");
    }
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(60, 1040);
    canvas.LineTo(733, 1040);
    canvas.TextOut(66, 1050, pageNo == 1 ? "Totale pagina" : "TOTALE");
}

} // namespace

TEST(PreviewScreenshot, TwoPageReportLooksLikeAPreview)
{
    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { DrawInvoice(c, 1); });
    AddPage(report, A4Width, A4Height, [](TMetafileCanvas& c) { DrawInvoice(c, 2); });

    auto* window = new TStandardPreview();
    ShowAtSize(*window, report, 1000, 760);
    // Comes after the window has its size, because the two-page zoom is worked out from the room
    // available.
    window->TwoPages();
    QCoreApplication::processEvents();

    const QImage shot = window->grab().toImage();
    // Saved before the checks, so a failing run leaves its picture too.
    if (const QByteArray path = qgetenv("ZN_PREVIEW_SCREENSHOT"); !path.isEmpty())
        shot.save(QString::fromLocal8Bit(path));

    // Two white sheets side by side on the grey panel, the label "1 di 2".
    const QPoint panel = window->PaintPanel->mapTo(window, QPoint(0, 0));
    const TPoint left = window->GetPageOrigin(0);
    const TPoint right = window->GetPageOrigin(1);
    EXPECT_EQ(left.Y, right.Y);
    EXPECT_LT(left.X, right.X);
    // Page origins are relative to the panel, the picture to the window, hence the added offset.
    // Five pixels in is still blank margin.
    EXPECT_EQ(shot.pixelColor(panel + QPoint(left.X + 5, left.Y + 5)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(panel + QPoint(right.X + 5, right.Y + 5)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(panel + QPoint(2, 2)), QColor(128, 128, 128));
    EXPECT_EQ(window->LabelPage->text(), "1 di 2");
    EXPECT_EQ(window->ZoomBtn->currentText().toStdString(), ZoomText(window->Zoom));
    // The checks above are all EXPECT, so a failure still gets here, while the report and engine
    // are alive.
    delete window;
}

} // namespace zn
