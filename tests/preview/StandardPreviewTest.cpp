// The preview window: its controls and texts, showing, the zoom box, the
// zoom modes, keys, the wheel, navigation, the page label and full screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

#include "PreviewTestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/MessageBox.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"
#include "preview/PreviewCursors.h"
#include "support/TextFitSupport.h"

namespace zn {

using namespace previewtest;

namespace {

// Fixture for the preview window tests. The window is made on demand, so a test can fill the
// report first; the helpers that use window directly (Key, TypeZoom, PanelW, PanelH) need an
// earlier call of Window or Shown.
class StandardPreviewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the window goes while the report it
        // shows still exists. After a test in which the window released itself the pointer is null
        // and the delete does nothing.
        delete window.data();
        FlushDeferredDeletes();
    }

    TStandardPreview& Window()
    {
        // Also makes a new window if the previous one has been deleted, since the QPointer is null
        // again by then.
        if (!window)
            window = new TStandardPreview();
        return *window;
    }

    // A window of count A4 pages shown at a client size.
    TStandardPreview& Shown(int count, int width = 1000, int height = 760)
    {
        // Pages are added to those already in the report, and before the window is shown, so the
        // first layout includes them.
        for (int i = 0; i < count; ++i)
            AddPage(report);
        ShowAtSize(Window(), report, width, height);
        return *window;
    }

    // Sends the key to the window itself, whichever child has the focus. Keys meant for the zoom
    // box have to be sent to ZoomBtn instead.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.data(), key, modifiers);
    }

    // Types text into the zoom box (which takes the focus) and presses Enter.
    void TypeZoom(const std::string& text)
    {
        window->ZoomBtn->setFocus();
        // Sets the text in one go, like a paste, so characters that the box would drop when typed,
        // as in "cento", still reach the handling of Enter.
        window->SetZoomBoxText(text);
        QTest::keyClick(window->ZoomBtn, Qt::Key_Return);
        // Lets pending events run, so that callers check the window after it has settled.
        QCoreApplication::processEvents();
    }

    // The panel's size is read afresh on each call because it changes when the window is resized;
    // the expected fit factors are computed from it.
    int PanelW() const { return window->PaintPanel->width(); }
    int PanelH() const { return window->PaintPanel->height(); }

    // The order matters: members are built from the top down and destroyed from the bottom up, so
    // the report is built after the module and the engine and goes before them.
    PreviewModuleInstalled module;
    EngineScope engine;
    TznReport report;
    // A QPointer because the window may delete itself on closing. It then turns null, which tests
    // can check and which keeps TearDown from deleting twice.
    QPointer<TStandardPreview> window;
};

std::vector<std::string> ItemTexts(const QComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i).toStdString());
    return texts;
}

// The order is relied on below by index: the percentages are 0 to 5 and the modes 6 to 8 in the
// box. The popup menu has seven entries before them, so "200%" is its action 7 and "Due pagine"
// its last.
const std::vector<std::string> ZoomItems{"200%", "150%", "100%", "75%", "50%", "25%",
                                         "Larghezza", "Una pagina", "Due pagine"};

} // namespace

// The window is created but never shown here, so these are the values it has before any page is
// laid out.
TEST_F(StandardPreviewTest, CreationGivesTheItalianTexts)
{
    TStandardPreview& w = Window();
    EXPECT_EQ(w.Caption(), "Anteprima");
    struct Button {
        TSpeedButton* button;
        const char* caption;
        const char* hint;
    };
    const Button buttons[] = {
        {w.OpenBtn, "&Apri", "Apre un report"},
        {w.SaveBtn, "Sal&va", "Salva il report"},
        {w.PrintBtn, "&Stampa", "Stampa il report"},
        {w.FindBtn, "&Trova", "Trova del testo"},
        {w.ScreenBtn, "Sc&hermo", "Visualizza l'anteprima a schermo intero"},
        {w.CloseBtn, "&Chiudi", "Chiude il report"},
        {w.FullScrBtn, "", "Visualizza l'anteprima a schermo intero"},
        {w.OnePageBtn, "", "Una pagina"},
        {w.TwoPageBtn, "", "Due pagine"},
        {w.WdtPageBtn, "", "Larghezza"},
        {w.FirstBtn, "", "Prima pagina"},
        {w.PrevBtn, "", "Pagina precedente"},
        {w.NextBtn, "", "Pagina successiva"},
        {w.LastBtn, "", "Ultima pagina"},
    };
    for (const Button& b : buttons) {
        // Traces the hint rather than the caption, because the picture buttons have an empty
        // caption that would not tell which one failed.
        SCOPED_TRACE(b.hint);
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Hint(), b.hint);
        EXPECT_TRUE(b.button->Flat());
        // A button that takes no focus leaves the keyboard where it was when it is clicked.
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(w.ZoomBtn->toolTip().toStdString(), "Ingrandimento");
    EXPECT_EQ(ItemTexts(*w.ZoomBtn), ZoomItems);
    EXPECT_EQ(w.ZoomBoxText(), "100%");
    EXPECT_EQ(w.OpenDialog.Title, "Apre un report.");
    EXPECT_EQ(w.OpenDialog.Filter, "Report files (*.znp)|*.znp");
    EXPECT_EQ(w.OpenDialog.DefaultExt, "*.znp");
    EXPECT_EQ(w.SaveDialog.Title, "Salva il report.");
    EXPECT_TRUE(w.PrintDialog.AllowPageNumbers);
    EXPECT_EQ(w.Timer->interval(), 250);
    EXPECT_FALSE(w.Timer->isActive());

    // Fields: the zoom is unset until the window is shown.
    EXPECT_EQ(w.Zoom, 0);
    EXPECT_EQ(w.PrevZoom, 100);
    EXPECT_EQ(w.PrevZoomMode, 0);
    EXPECT_FALSE(w.Resized);
    EXPECT_FALSE(w.SearchMode);
    EXPECT_FALSE(w.Found);
    EXPECT_EQ(w.SmallChange, 20);
    EXPECT_EQ(w.LargeChange, 200);
    EXPECT_EQ(w.VScroll->singleStep(), 20);
    EXPECT_EQ(w.HScroll->pageStep(), 200);
    EXPECT_EQ(w.PaintPanel->Cursor(), crHandFlat);
    // Plain isVisible would be false for any child of a window not yet shown. isVisibleTo asks
    // whether the panel would appear once the window does.
    EXPECT_FALSE(w.PagePanel->isVisibleTo(&w));
}

TEST_F(StandardPreviewTest, PopupMenuRepeatsTheButtonsAndTheZoomTexts)
{
    const QList<QAction*> items = Window().PopupMenu->actions();
    std::vector<std::string> texts;
    for (QAction* item : items)
        texts.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    std::vector<std::string> expected{"&Apri", "Sal&va", "&Stampa", "&Trova", "-", "Sc&hermo", "-"};
    expected.insert(expected.end(), ZoomItems.begin(), ZoomItems.end());
    EXPECT_EQ(texts, expected);
    // Entries 0 and 5 are "&Apri" and "Sc&hermo"; the separator at 4 counts as an entry too.
    EXPECT_FALSE(items[0]->icon().isNull());
    EXPECT_FALSE(items[5]->icon().isNull());
}

TEST_F(StandardPreviewTest, ShowingStartsAtPageOneAt100Percent)
{
    AddPage(report);
    AddPage(report, 2970, 2100);  // landscape
    AddPage(report);
    ShowAtSize(Window(), report, 1000, 760);
    EXPECT_EQ(window->ShownPage, 1);
    EXPECT_EQ(window->Zoom, 100);
    EXPECT_EQ(window->ZoomMode, zmPercent);
    // The two maxima come from different pages: the width from the landscape page and the height
    // from the upright ones. Both are 2970 tenths of a millimetre: 2970 x 96 / 254 = 1122.5,
    // rounded to 1123.
    EXPECT_EQ(window->MaxPageWidth, 1123);
    EXPECT_EQ(window->MaxPageHeight, 1123);
    EXPECT_EQ(window->LabelPage->text().toStdString(), "1 di 3");
    EXPECT_EQ(window->ZoomBoxText(), "100%");
    EXPECT_EQ(window->VScroll->value(), 0);
    EXPECT_FALSE(window->FullScreen);
    // The navigation box is centred in the bottom bar.
    EXPECT_EQ(window->LeftPanel->width(), (window->width() - 200) / 2);
    // The centre takes what the two equal sides leave. At a width of 1000 the sides are 400 and
    // the centre 200; at 1001 the sides stay 400 and the centre gets the odd pixel, 201.
    EXPECT_EQ(window->CenterPanel->width(), window->width() - 2 * window->LeftPanel->width());
}

TEST_F(StandardPreviewTest, TypedZoomIsAppliedOnEnter)
{
    Shown(2);
    TypeZoom("150");
    EXPECT_EQ(window->Zoom, 150);
    EXPECT_EQ(window->ZoomBoxText(), "150%");
    EXPECT_FALSE(window->ZoomBtnActive());  // the box lets the keyboard go
    EXPECT_TRUE(window->ZoomBtn->isEnabled());

    TypeZoom("200%");
    EXPECT_EQ(window->Zoom, 200);
    EXPECT_EQ(window->ZoomBoxText(), "200%");

    // A fraction is kept in the zoom, not rounded, and is read and shown with the decimal comma.
    TypeZoom("75,5%");
    EXPECT_EQ(window->Zoom, 75.5);
    EXPECT_EQ(window->ZoomBoxText(), "75,5%");
}

TEST_F(StandardPreviewTest, ZoomOfZeroOrAbove1000IsRefused)
{
    ScopedBeepCounter beeps;
    Shown(2);
    // Starts from 75 instead of the opening 100, so a refused entry that reset the zoom to its
    // default would be noticed.
    TypeZoom("75");
    EXPECT_EQ(beeps.Count(), 0);
    // The limits from both sides: zero with and without the sign, the first whole number and a
    // fraction just above 1000, and a sign with no number. Each must beep exactly once and put
    // "75%" back in the box.
    for (const char* text : {"0%", "0", "1001", "1000,5%", "%"}) {
        SCOPED_TRACE(text);
        const int before = beeps.Count();
        TypeZoom(text);
        EXPECT_EQ(beeps.Count(), before + 1);
        EXPECT_EQ(window->Zoom, 75);
        EXPECT_EQ(window->ZoomMode, zmPercent);
        EXPECT_EQ(window->ZoomBoxText(), "75%");
    }
    // A pasted text that is no number changes nothing either.
    const int before = beeps.Count();
    TypeZoom("cento");
    EXPECT_EQ(beeps.Count(), before + 1);
    EXPECT_EQ(window->Zoom, 75);
    EXPECT_EQ(window->ZoomBoxText(), "75%");
}

TEST_F(StandardPreviewTest, ZoomBoxTakesOnlyDigitsPercentAndTheSeparator)
{
    Shown(1);
    window->ZoomBtn->setFocus();
    window->SetZoomBoxText("");
    // The letters are dropped, and so is the point, because the separator in force is the comma:
    // what remains is 15,5%.
    QTest::keyClicks(window->ZoomBtn, "1a5,x5%.b");
    EXPECT_EQ(window->ZoomBoxText(), "15,5%");
    QTest::keyClick(window->ZoomBtn, Qt::Key_Backspace);
    EXPECT_EQ(window->ZoomBoxText(), "15,5");
    FormatSettingsGuard guard;
    // The separator is looked up while typing, not fixed when the window is made: the same box now
    // drops the comma and keeps the point, so "7,5.5" gives 75.5.
    formatSettings().DecimalSeparator = ".";
    window->SetZoomBoxText("");
    QTest::keyClicks(window->ZoomBtn, "7,5.5");
    EXPECT_EQ(window->ZoomBoxText(), "75.5");
}

TEST_F(StandardPreviewTest, ModeWordsOfTheBoxAndTheMenuSwitchTheMode)
{
    Shown(3);
    window->ZoomBtn->setFocus();
    window->ZoomBtn->setCurrentIndex(6);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is raised by hand.
    emit window->ZoomBtn->activated(6);  // "Larghezza" chosen from the list
    EXPECT_EQ(window->ZoomMode, zmPageWidth);
    EXPECT_NEAR(window->Layout().PageW(0), PanelW() - 20, 1e-9);

    QAction* twoPages = window->PopupMenu->actions().last();
    ASSERT_EQ(twoPages->text().toStdString(), "Due pagine");
    twoPages->trigger();
    EXPECT_EQ(window->ZoomMode, zmTwoPages);
    // Once the pending events have run, the box shows the percentage that the mode worked out
    // instead of the mode's word.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ZoomBoxText(), ZoomText(window->Zoom));

    QAction* percent = window->PopupMenu->actions()[7];  // "200%"
    percent->trigger();
    EXPECT_EQ(window->ZoomMode, zmPercent);
    EXPECT_EQ(window->Zoom, 200);
}

TEST_F(StandardPreviewTest, ZoomModesFitThePanel)
{
    AddPage(report);
    AddPage(report, 2970, 2100);
    ShowAtSize(Window(), report, 1000, 760);

    window->PageWidth();
    // Read at once, before any events run, while the box still shows the mode's word.
    EXPECT_EQ(window->ZoomBoxText(), "Larghezza");
    EXPECT_DOUBLE_EQ(window->Zoom, (PanelW() - 20.0) / 1123 * 100);  // the landscape page is the widest

    window->OnePage();
    EXPECT_EQ(window->ZoomMode, zmOnePage);
    // The whole page must fit, so the tighter direction decides. In a panel of 980 x 700, the
    // width would allow 960 / 1123 = 0.855 and the height 680 / 1123 = 0.606, so the zoom would be
    // about 60.6%.
    const double f = std::min((PanelW() - 20.0) / 1123, (PanelH() - 20.0) / 1123);
    EXPECT_DOUBLE_EQ(window->Zoom, f * 100);

    window->TwoPages();
    EXPECT_EQ(window->ZoomBoxText(), "Due pagine");
    // Two pages side by side need twice the widest page, 2246 pixels. In the same 980 x 700 panel
    // the width now decides: 960 / 2246 = 0.427, against 0.606 for the height.
    const double g = std::min((PanelW() - 20.0) / (2 * 1123), (PanelH() - 20.0) / 1123);
    EXPECT_DOUBLE_EQ(window->Zoom, g * 100);
}

TEST_F(StandardPreviewTest, ZoomModesWithoutPagesLeaveTheZoom)
{
    ShowAtSize(Window(), report, 1000, 760);
    ASSERT_EQ(window->PageCount(), 0);
    EXPECT_EQ(window->Zoom, 100);
    window->PageWidth();
    EXPECT_EQ(window->Zoom, 100);
    window->OnePage();
    EXPECT_EQ(window->Zoom, 100);
    window->TwoPages();
    EXPECT_EQ(window->Zoom, 100);
    // The mode is still taken over, even though there is no page to fit and the zoom stays as it
    // was.
    EXPECT_EQ(window->ZoomMode, zmTwoPages);
    EXPECT_EQ(window->VScroll->maximum(), 0);
    EXPECT_FALSE(window->VScroll->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ZoomBoxText(), "100%");
    // Painting makes the first page of the top row the shown one, which
    // starts as page 1 even without pages.
    EXPECT_EQ(window->LabelPage->text().toStdString(), "1 di 0");
}

TEST_F(StandardPreviewTest, ResizingKeepsAPercentZoomAndRefitsAMode)
{
    Shown(2);
    TypeZoom("80");
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Zoom, 80);

    window->PageWidth();
    window->resize(900, 800);
    QCoreApplication::processEvents();
    // All pages are upright here, so the widest is 794 pixels (2100 x 96 / 254 = 793.7), and the
    // fit follows the panel's new width.
    EXPECT_DOUBLE_EQ(window->Zoom, (PanelW() - 20.0) / 794 * 100);
}

TEST_F(StandardPreviewTest, ScrollKeysMoveByTheSmallAndTheLargeStep)
{
    Shown(5);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(window->VScroll->value(), 200);
    Key(Qt::Key_Down);
    EXPECT_EQ(window->VScroll->value(), 220);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(window->VScroll->value(), 180);
    Key(Qt::Key_PageUp);
    // From 180 a large step up would lead to -20.
    EXPECT_EQ(window->VScroll->value(), 0);  // clamped

    TypeZoom("200");
    // At 200% the page is about 1588 pixels wide, more than the 1000-pixel window, so there is
    // room to scroll sideways. Without that range the arrow keys would have nothing to move.
    ASSERT_GT(window->HScroll->maximum(), 70);
    EXPECT_EQ(window->HScroll->value(), 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(window->HScroll->value(), 20);
    Key(Qt::Key_Left);
    EXPECT_EQ(window->HScroll->value(), 0);
}

TEST_F(StandardPreviewTest, NavigationKeys)
{
    Shown(5);
    // With Ctrl the key goes to the next page; without it, PageDown scrolls by the large step.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->ShownPage, 2);
    EXPECT_EQ(window->VScroll->value(), 1135);  // the row of page 2 at the top
    Key(Qt::Key_End);
    EXPECT_EQ(window->ShownPage, 5);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->ShownPage, 4);
    Key(Qt::Key_Home);
    EXPECT_EQ(window->ShownPage, 1);
    Key(Qt::Key_Plus);
    EXPECT_EQ(window->ShownPage, 2);
    Key(Qt::Key_Equal);  // the same key without shift on some layouts
    EXPECT_EQ(window->ShownPage, 3);
    Key(Qt::Key_Minus);
    EXPECT_EQ(window->ShownPage, 2);
    // The keypad's plus and minus are not bound.
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(window->ShownPage, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->LabelPage->text().toStdString(), "2 di 5");
}

TEST_F(StandardPreviewTest, KeysDoNothingWhileTheZoomBoxHasTheFocus)
{
    Shown(5);
    window->ZoomBtn->setFocus();
    ASSERT_TRUE(window->ZoomBtnActive());
    // The window's keys, whether they reach the window or the box (the
    // box's own arrows choose a zoom, like a click in its list).
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space, Qt::Key_Escape, Qt::Key_F2})
        Key(key);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Escape, Qt::Key_F2, Qt::Key_F11})
        QTest::keyClick(window->ZoomBtn, key);
    // Each check answers for some of the keys: the scroll position for Down and PageDown, the page
    // for End, full screen for Space, and the visible window for Escape.
    EXPECT_EQ(window->VScroll->value(), 0);
    EXPECT_EQ(window->ShownPage, 1);
    EXPECT_FALSE(window->FullScreen);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(StandardPreviewTest, WheelScrollsBySmallSteps)
{
    Shown(3);
    const QPoint at(100, 100);
    // A turn of 120 is one wheel notch in Qt, negative towards the user. The same event is sent
    // twice, so two notches of 20 pixels give 40.
    QWheelEvent down(at, window->PaintPanel->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // A wheel turned over the page panel reaches the window.
    QApplication::sendEvent(window.data(), &down);
    QApplication::sendEvent(window.data(), &down);
    EXPECT_EQ(window->VScroll->value(), 40);
    QWheelEvent up(at, window->PaintPanel->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.data(), &up);
    EXPECT_EQ(window->VScroll->value(), 20);
}

TEST_F(StandardPreviewTest, TwoPageModeStepsByRows)
{
    Shown(5);
    window->TwoPages();
    // Five pages make the rows 1-2, 3-4 and 5. The shown page is the first of its row, so steps go
    // 1, 3, 5 and stop at the last row.
    ASSERT_EQ(window->ShownPage, 1);
    window->Next();
    EXPECT_EQ(window->ShownPage, 3);
    window->Next();
    EXPECT_EQ(window->ShownPage, 5);
    window->Next();
    EXPECT_EQ(window->ShownPage, 5);
    window->Prev();
    EXPECT_EQ(window->ShownPage, 3);
    window->NextBtn->click();
    EXPECT_EQ(window->ShownPage, 5);
    window->FirstBtn->click();
    EXPECT_EQ(window->ShownPage, 1);
}

TEST_F(StandardPreviewTest, ShowPageOutsideTheReportDoesNothing)
{
    Shown(3);
    // Page 2 lies away from both ends: had the calls with 0 and 4 been clamped into range, the
    // window would have ended on page 3 instead of staying put.
    window->ShowPage(2);
    window->ShowPage(0);
    window->ShowPage(4);
    EXPECT_EQ(window->ShownPage, 2);
    EXPECT_EQ(window->LabelPage->text().toStdString(), "2 di 3");
}

TEST_F(StandardPreviewTest, FullScreenHidesTheBarsAndShowsTheBoxLabel)
{
    Shown(3);
    window->ShowPage(2);
    Key(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->FullScreen);
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    // The status bar is collapsed to no height, whereas the other bars are hidden; leaving full
    // screen has to give it its 24 pixels back.
    EXPECT_EQ(window->StatusBar->height(), 0);
    EXPECT_FALSE(window->BPanel->isVisible());
    EXPECT_FALSE(window->VPanel->isVisible());
    EXPECT_FALSE(window->HPanel->isVisible());
    ASSERT_TRUE(window->PagePanel->isVisible());
    EXPECT_EQ(window->PagePanel->x(), 0);
    EXPECT_EQ(window->PagePanel->y(), window->height() - window->PagePanel->height());
    EXPECT_EQ(window->PaintPanel->geometry(), window->rect());
    // The box shows "Pagina 2 di 3": ink in its left part.
    const QImage label = window->PaintPage->grab().toImage();
    // The label is painted, not held as a widget's text, so the test counts dark pixels in a grab
    // of it.
    EXPECT_GT(CountDarkPixels(label, QRect(0, 0, 60, label.height())), 20);

    // In full screen Escape only leaves that state; the window must stay open. In the normal state
    // the same key closes it.
    Key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->FullScreen);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(window->StatusBar->height(), 24);
    EXPECT_TRUE(window->BPanel->isVisible());
    EXPECT_TRUE(window->VPanel->isVisible());
    EXPECT_TRUE(window->HPanel->isVisible());
    EXPECT_FALSE(window->PagePanel->isVisible());
    EXPECT_EQ(window->LabelPage->text().toStdString(), "2 di 3");

    window->ScreenBtn->click();
    EXPECT_TRUE(window->FullScreen);
    window->FullScrBtn->click();
    EXPECT_FALSE(window->FullScreen);
}

TEST_F(StandardPreviewTest, TheBarsAndTheFullScreenLabelShowTheirTextsWhole)
{
    // This many pages give four-digit numbers, and going to the last one makes the page number as
    // long as the count, the widest label this report can have.
    Shown(1835);
    window->Last();
    ASSERT_EQ(window->LabelPage->text().toStdString(), "1835 di 1835");
    const std::vector<fittest::CutText> cut = fittest::CutTexts(*window);
    EXPECT_TRUE(cut.empty()) << fittest::Describe(cut);

    // The box at the bottom-left is wide enough for the longest label of
    // these pages in the window's font, inside its bevel.
    window->SetFullScreen(true);
    const QFontMetrics metrics(window->font());
    EXPECT_GE(window->PaintPage->width(), metrics.horizontalAdvance("Pagina 1835 di 1835"));
    EXPECT_GE(window->PaintPage->height(), metrics.height());
    // The painted label fills the panel's inside exactly, so its size checks above hold within the
    // bevel.
    EXPECT_EQ(window->PaintPage->geometry(), window->PagePanel->contentsRect());
    EXPECT_GE(window->PagePanel->width(), 105);
    EXPECT_GE(window->PagePanel->height(), 16);
    EXPECT_EQ(window->PagePanel->y(), window->height() - window->PagePanel->height());
}

TEST_F(StandardPreviewTest, EscapeClosesAndTheWindowReleasesItself)
{
    Shown(2);
    // The test enters the window in the list itself; the list being empty at the end shows that
    // the window takes itself out when it goes.
    OpenPreviews->push_back(window.data());
    Key(Qt::Key_Escape);
    // The pointer is tested first because the window may already be gone when the key returns.
    EXPECT_FALSE(window && window->isVisible());
    FlushDeferredDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(OpenPreviews->empty());
}

TEST_F(StandardPreviewTest, CloseEndsABlinkingHighlight)
{
    Shown(1);
    window->Found = true;
    window->BlinkCount = 3;
    window->Timer->start();
    int blinkCount = 0;
    // These start with the opposite of what is expected, so the test also fails if OnHide is never
    // called.
    bool found = true;
    bool timerActive = true;
    // The state is copied while the window hides, because after closing it is on its way to being
    // deleted and can't be relied on.
    window->OnHide = [&] {
        blinkCount = window->BlinkCount;
        found = window->Found;
        timerActive = window->Timer->isActive();
    };
    window->CloseBtn->click();
    // The closing step counted to nine: the highlight is over.
    EXPECT_EQ(blinkCount, 9);
    EXPECT_FALSE(found);
    EXPECT_FALSE(timerActive);
    FlushDeferredDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(StandardPreviewTest, BlinkStepsEndAtNine)
{
    Shown(1);
    TStandardPreview& w = *window;
    w.Found = true;
    w.BlinkCount = 0;
    w.FoundRect = {10, 10, 50, 20};
    w.Timer->start();
    // The steps are called directly instead of waiting for the 250 ms timer. Eight leave the
    // highlight on and the ninth ends it and stops the timer.
    for (int i = 1; i <= 8; ++i) {
        w.TimerTimer();
        EXPECT_TRUE(w.Found);
    }
    w.TimerTimer();
    EXPECT_EQ(w.BlinkCount, 9);
    EXPECT_FALSE(w.Found);
    EXPECT_FALSE(w.Timer->isActive());
}

TEST_F(StandardPreviewTest, AZoomChangeRescalesTheFoundRectangle)
{
    Shown(1);
    window->Found = true;
    window->FoundRect = {100, 40, 301, 61};
    window->SetZoom(150);
    // Round(1.5 x value), halves to even: 150, 60, 452 (451.5), 92 (91.5).
    EXPECT_EQ(window->FoundRect, (TRect{150, 60, 452, 92}));
    window->Found = false;
    // With nothing found the rectangle is left alone; rescaling by 100 / 150 would have brought it
    // back to 100, 40, 301, 61.
    window->SetZoom(100);
    EXPECT_EQ(window->FoundRect, (TRect{150, 60, 452, 92}));
}

// The keys and buttons run the real print, find, open and save; offscreen
// every dialog they open is declined at once.
TEST_F(StandardPreviewTest, PrintFindOpenAndSaveWithEveryDialogDeclinedLeaveOnlyThePreview)
{
    Shown(2);
    ScopedMessageBoxRecorder boxes;
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10, Qt::Key_F11})
        Key(key);
    window->OpenBtn->click();
    window->SaveBtn->click();
    window->PrintBtn->click();
    window->FindBtn->click();
    QCoreApplication::processEvents();
    // Declining a dialog is a normal outcome and must not bring up a message.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(window->isVisible());
    int others = 0;
    // Popup menus and dialogs are top-level widgets as well, so one left open would be counted
    // here.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != window.data())
            ++others;
    EXPECT_EQ(others, 0);  // every dialog closed again, no menu
}

} // namespace zn
