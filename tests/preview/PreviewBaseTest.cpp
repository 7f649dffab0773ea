// The preview base form: showing the prepared pages modally or over a
// private copy, the hide handling, the windows freed at shut-down, the
// base page drawing; and the preview module's start (cursors 23 to 33, the
// registered preview class, the engine's hook).
#include "preview/Preview.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "PreviewTestSupport.h"
#include "expr/Expr.h"
#include "platform/ModalSeam.h"
#include "platform/Variant.h"
#include "preview/PreviewCursors.h"

namespace zn {

using namespace previewtest;

namespace {

// Fills left 100 to right 200 and top 100 to bottom 300. Played onto an image of the page's own
// pixel size, the point 150, 200 falls inside and 250, 200 to the right of it.
void BlackBox(TMetafileCanvas& canvas)
{
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect({100, 100, 200, 300});
}

// Listed means exactly once, so a duplicate entry counts as a failure too. The list is held by a
// pointer, and while that is null the answer is false.
bool Listed(const TznPreview* preview)
{
    return OpenPreviews && std::count(OpenPreviews->begin(), OpenPreviews->end(), preview) == 1;
}

class PreviewBaseTest : public ::testing::Test {
protected:
    // The body of the destructor runs before the members go, so windows queued for release are
    // deleted while the report, the engine and the module still exist.
    ~PreviewBaseTest() override { FlushDeferredDeletes(); }

    // A window listed as the report lists the windows it opens.
    TStandardPreview* NewListed()
    {
        auto* preview = new TStandardPreview();
        OpenPreviews->push_back(preview);
        return preview;
    }

    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
};

} // namespace

TEST_F(PreviewBaseTest, AModalPreviewShowsTheReportItselfUntilClosed)
{
    AddPage(report);
    AddPage(report);
    report.ModalPreview = true;
    QPointer<TStandardPreview> preview = NewListed();
    // The first values are the opposite of what is expected, so a callback that does not run
    // cannot pass the checks.
    bool maximized = false;
    bool onTop = true;
    TznReport* shown = nullptr;
    int pages = 0;
    {
        // The modal ShowPrepared returns once the dialog is closed, so the window's state has to
        // be read inside this callback, while it is still up. Rejected is the answer that then
        // closes it.
        ScopedModalResponder closer(QDialog::Rejected, [&](QDialog& dialog) {
            maximized = (dialog.windowState() & Qt::WindowMaximized) != 0;
            onTop = (dialog.windowFlags() & Qt::WindowStaysOnTopHint) != 0;
            shown = preview->Report;
            pages = preview->PageCount();
        });
        preview->ShowPrepared(&report);
        EXPECT_EQ(closer.Count(), 1);
    }
    EXPECT_TRUE(maximized);
    EXPECT_FALSE(onTop);
    EXPECT_EQ(shown, &report);
    EXPECT_EQ(pages, 2);
    // Closed: off the list and released, the report and its pages untouched.
    EXPECT_FALSE(Listed(preview));
    // The window is released with a deferred delete, which a flush has to carry out before the
    // QPointer turns null.
    FlushDeferredDeletes();
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(report.EMFPages->Count(), 2);
}

TEST_F(PreviewBaseTest, ANonModalPreviewWorksOnAPrivateCopy)
{
    AddPage(report, A4Width, A4Height, BlackBox);
    AddPage(report, 2970, 2100);
    report.ModalPreview = false;
    report.OnUserFunction = [](const std::string& name, const Variant&, const Variant&, const Variant&, Variant& v) {
        if (name == "PROVA")
            v = Variant(int64_t{42});
    };
    QPointer<TStandardPreview> preview = NewListed();
    // Would answer a modal dialog and count it. A count of 0 shows that ShowPrepared came back by
    // itself.
    ScopedModalResponder nobodyWaits(QDialog::Rejected);
    preview->ShowPrepared(&report);
    EXPECT_EQ(nobodyWaits.Count(), 0);  // shown, not waited for
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    ASSERT_NE(preview->Report, nullptr);
    EXPECT_NE(preview->Report, &report);
    EXPECT_EQ(preview->CopyStream, nullptr);  // used once
    ASSERT_EQ(preview->PageCount(), 2);
    EXPECT_EQ(preview->Report->EMFPages->Items(1)->Width, 2970);
    EXPECT_EQ(preview->Report->EMFPages->Items(0)->Metafile->Bytes(), report.EMFPages->Items(0)->Metafile->Bytes());
    EXPECT_EQ(FileVersion, 0);  // put back after the read

    // The report's own pages may go: the window keeps its copy.
    report.EMFPages->Clear();
    EXPECT_EQ(preview->PageCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->LabelPage->text().toStdString(), "1 di 2");

    // Expressions are answered by the shown report, not by the private one.
    Variant value;
    EvaluateExpression("PROVA()", value);
    EXPECT_EQ(value.toDouble(), 42);

    // Hiding frees the copy, takes the window off the list and releases it.
    preview->close();
    EXPECT_FALSE(Listed(preview));
    FlushDeferredDeletes();
    EXPECT_TRUE(preview.isNull());
}

TEST_F(PreviewBaseTest, ShowingAVisibleWindowAgainKeepsItListedAndAlive)
{
    AddPage(report);
    report.ModalPreview = false;
    QPointer<TStandardPreview> preview = NewListed();
    preview->ShowPrepared(&report);
    TznReport* firstCopy = preview->Report;
    ASSERT_NE(firstCopy, nullptr);
    // The first copy was taken with one page, so the count of 2 below can only come from a second
    // copy. The flush would delete the window here if showing it again had queued its release.
    AddPage(report);
    preview->ShowPrepared(&report);
    FlushDeferredDeletes();
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(Listed(preview));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->PageCount(), 2);
    preview->close();
}

TEST_F(PreviewBaseTest, HideRunsTheHideEventFirst)
{
    AddPage(report);
    report.ModalPreview = false;
    QPointer<TStandardPreview> preview = NewListed();
    preview->ShowPrepared(&report);
    bool hadCopy = false;
    bool wasListed = false;
    preview->OnHide = [&] {
        hadCopy = preview->Report != nullptr;
        wasListed = Listed(preview);
    };
    preview->hide();
    EXPECT_TRUE(hadCopy);
    EXPECT_TRUE(wasListed);
    // The window can still be read here because its release is queued and runs at the next flush;
    // the copy itself is already gone.
    EXPECT_EQ(preview->Report, nullptr);
}

TEST_F(PreviewBaseTest, AWindowThatIsNotListedIsStillReleased)
{
    AddPage(report);
    report.ModalPreview = false;
    QPointer<TStandardPreview> preview = new TStandardPreview();
    preview->ShowPrepared(&report);
    preview->hide();
    FlushDeferredDeletes();
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(OpenPreviews->empty());
}

TEST(PreviewShutDown, PreviewsStillOpenAreFreedOnceEach)
{
    PreviewModuleInstalled module;
    QPointer<TStandardPreview> first;
    QPointer<TStandardPreview> second;
    {
        EngineScope engine;
        TznReport report;
        AddPage(report);
        report.ModalPreview = false;
        first = new TStandardPreview();
        second = new TStandardPreview();
        OpenPreviews->push_back(first);
        OpenPreviews->push_back(second);
        OpenPreviews->push_back(first);  // listed twice by mistake: still freed once
        first->ShowPrepared(&report);
        second->ShowPrepared(&report);
        bool hidden = false;
        first->OnHide = [&] { hidden = true; };
        // Both pointers have to be null as soon as EngineEnd returns, without a flush by the test.
        // They are declared outside this block, but the report and the engine scope are still
        // alive at this point.
        EngineEnd();
        EXPECT_TRUE(first.isNull());
        EXPECT_TRUE(second.isNull());
        EXPECT_FALSE(hidden);  // freed without being hidden first
        EngineStart();        // for the scope's own end
    }
}

TEST_F(PreviewBaseTest, AFreedWindowLeavesTheList)
{
    TStandardPreview* preview = NewListed();
    // The destructor takes the window off the list itself, so a later EngineEnd does not meet a
    // dangling entry.
    delete preview;
    EXPECT_TRUE(OpenPreviews->empty());
}

TEST_F(PreviewBaseTest, TheBaseFormPlaysThePageIntoTheRectangle)
{
    AddPage(report, A4Width, A4Height, BlackBox);
    TznPreview base;
    // The report is set by hand and the window is not shown: DrawPage works from the report, a
    // painter and the target rectangle.
    base.Report = &report;
    QImage image(A4PixelWidth, A4PixelHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has its own scope so that it is finished before the image is read.
        QPainter painter(&image);
        base.DrawPage(painter, 0, {0, 0, A4PixelWidth, A4PixelHeight});
    }
    EXPECT_EQ(image.pixel(150, 200) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(250, 200) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PreviewBaseTest, TheCaptionIsTheWindowTitle)
{
    TznPreview base;
    base.SetCaption("Anteprima - Vendite");
    EXPECT_EQ(base.Caption(), "Anteprima - Vendite");
    EXPECT_EQ(base.windowTitle(), QString("Anteprima - Vendite"));
}

TEST(PreviewModule, StartLoadsTheCursorsAndRegistersTheWindowClass)
{
    PreviewModuleInstalled module;
    const char* names[] = {"HAND_FLAT", "HAND_GRAB", "MOVE_ALL", "MOVE_N",  "MOVE_S", "MOVE_E",
                           "MOVE_W",    "MOVE_NE",   "MOVE_NW",  "MOVE_SE", "MOVE_SW"};
    // The names stand in the order of the cursor numbers: index 0 is 23, HAND_FLAT, index 7 is 30,
    // MOVE_NE, and index 10 is 33, MOVE_SW. Changing the order on one side alone breaks the
    // pairing.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(CursorResourceName(23 + i), names[i]);
        ASSERT_TRUE(ScreenCursorLoaded(23 + i));
        const QCursor cursor = ScreenCursor(23 + i);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
        const QPixmap image = cursor.pixmap();
        EXPECT_EQ(image.size(), QSize(32, 32));
        // Two colours on a transparent ground: black outline, white inside.
        const QImage pixels = image.toImage();
        // The four counts share 32 * 32 = 1024 pixels. The limits for the first three are lower
        // bounds, so the shapes may differ, while a single pixel of a third colour fails the test.
        int black = 0, white = 0, clear = 0, other = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor c = pixels.pixelColor(x, y);
                if (c.alpha() == 0)
                    ++clear;
                else if (c.rgb() == qRgb(0, 0, 0))
                    ++black;
                else if (c.rgb() == qRgb(255, 255, 255))
                    ++white;
                else
                    ++other;
            }
        EXPECT_GT(black, 20);
        EXPECT_GT(white, 10);
        EXPECT_GT(clear, 500);
        EXPECT_EQ(other, 0);
    }
    // 22 and 34 are the numbers next to the range 23 to 33, so the module must not load a cursor
    // beyond its own. A number past the range has an empty resource name.
    EXPECT_FALSE(ScreenCursorLoaded(22));
    EXPECT_FALSE(ScreenCursorLoaded(34));
    EXPECT_EQ(CursorResourceName(34), "");

    ASSERT_NE(PreviewFormClass, nullptr);
    // Created without an owner, so no report frees it; the hook below does.
    TznPreview* created = PreviewFormClass(nullptr);
    EXPECT_NE(dynamic_cast<TStandardPreview*>(created), nullptr);
    ASSERT_NE(EngineHooks.FreePreview, nullptr);
    EngineHooks.FreePreview(created);

    // A report owning a window frees it with itself (the print job's window).
    {
        PrinterModuleStart();
        EngineStart();
        // Declared outside the report's block so that it can still be asked after the report is
        // gone. The window has the report as owner and is deleted with it, before the engine and
        // then the printer module end in the reverse of their start order.
        QPointer<TStandardPreview> owned;
        {
            TznReport report;
            owned = static_cast<TStandardPreview*>(PreviewFormClass(&report));
            EXPECT_EQ(owned->Owner(), &report);
        }
        EXPECT_TRUE(owned.isNull());
        EngineEnd();
        PrinterModuleEnd();
    }
}

TEST(PreviewModule, EndDestroysTheCursors)
{
    InstallPreviewModule();
    ASSERT_TRUE(ScreenCursorLoaded(crHandFlat));
    PreviewModuleEnd();
    for (int i = 23; i <= 33; ++i)
        EXPECT_FALSE(ScreenCursorLoaded(i));
    // A cursor number that is no longer loaded falls back to the ordinary arrow.
    EXPECT_EQ(ScreenCursor(crHandFlat).shape(), Qt::ArrowCursor);
}

} // namespace zn
