/*
 * Builds and runs the standard preview window: toolbar, scroll bars, bottom bar with page
 * navigation, and the panel for the pages. The constructor creates the controls, then sets their
 * texts, the popup menu and the page panel; showing the window starts it at page 1 and 100 %. Keys
 * arrive through keyPressEvent, or through eventFilter while the zoom box has the focus, and move
 * the scroll bars or call the page commands. The bars are placed by hand in AlignControls, which
 * has to run again after one of them is shown, hidden or resized.
 */
#include "preview/StandardPreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "build/EMFPages.h"
#include "model/Report.h"
#include "platform/FormatSettings.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"
#include "preview/PreviewCursors.h"
#include "preview/PreviewGlyphs.h"

namespace zn {

namespace {

// Decodes the string as UTF-8, the encoding fromStdString expects.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The form's client size at 96 pixels per inch.
constexpr int FormWidth = 768;
constexpr int FormHeight = 537;
constexpr int ToolbarHeight = 24;
constexpr int BottomBarHeight = 24;
// FormResize splits what this leaves of the window's width between the two side panels.
constexpr int NavigationBoxWidth = 200;
// The full-screen page label's box; wider or taller where its text needs it.
constexpr int PagePanelWidth = 105;
constexpr int PagePanelHeight = 16;
constexpr int PageLabelRightGap = 4;  // between the text and the bevel

QColor ColorOf(TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The parent owns the panel. A lowered one has a bevel of one pixel, so its children must be
// placed within contentsRect().
QFrame* NewPanel(QWidget* parent, bool lowered = false)
{
    auto* panel = new QFrame(parent);
    if (lowered) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setLineWidth(1);
    }
    return panel;
}

TSpeedButton* NewButton(QWidget* parent, int x, int y, int w, int h, TPreviewGlyph glyph)
{
    auto* button = new TSpeedButton(parent);
    button->setGeometry(x, y, w, h);
    button->SetGlyph(PreviewGlyph(glyph));
    return button;
}

} // namespace

// The order matters: FormCreate writes to the controls that CreateComponents makes. The window may
// also be created only to draw sheets for a print job and never be shown, so what depends on being
// shown belongs in FormShow.
TStandardPreview::TStandardPreview(TComponent* owner) : TznPreview(owner)
{
    CreateComponents();
    FormCreate();
}

TStandardPreview::~TStandardPreview()
{
    // The controls are freed after this part of the window: none may call
    // back into it on its way out (a focus change, a range that shrinks).
    Timer->stop();
    PaintPanel->Timer->stop();
    // findChildren searches the whole tree, so nested controls such as the scroll bars and the
    // zoom box's edit line are covered as well as direct children.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

// The factory that InstallPreviewModule registers. The result is a new object that the caller
// takes over; the print job, for one, holds it in a unique_ptr.
TznPreview* TStandardPreview::CreateInstance(TComponent* owner) { return new TStandardPreview(owner); }

// Creates and wires the controls except PaintPanel, which FormCreate adds. Many sizes set here are
// provisional, since AlignControls stretches and places the bars; the positions of the buttons
// inside them are final.
void TStandardPreview::CreateComponents()
{
    // The form: system menu and maximize only, the keys seen by the window
    // first, clBtnFace, "MS Sans Serif" of 11 pixels.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(FormWidth, FormHeight);
    setWindowState(Qt::WindowMaximized);
    setFocusPolicy(Qt::StrongFocus);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorOf(clBtnFace));
    setPalette(palette);
    setAutoFillBackground(true);

    StatusBar = new TClickPanel(this);
    StatusBar->OnClick = [this] { ZoomBtnClick(); };
    StatusBar->resize(FormWidth, ToolbarHeight);
    Bevel1 = new QFrame(StatusBar);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Raised);
    Bevel2 = new QFrame(StatusBar);
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Raised);

    ZoomBtn = new QComboBox(StatusBar);
    ZoomBtn->setEditable(true);
    // Typed zooms stay out of the list, so its entries remain the fixed ones that the popup menu
    // copies.
    ZoomBtn->setInsertPolicy(QComboBox::NoInsert);
    ZoomBtn->setGeometry(11, 1, 75, 21);
    // Six percentages here and the three mode words added in FormCreate: the whole list opens
    // without scrolling.
    ZoomBtn->setMaxVisibleItems(9);
    ZoomBtn->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    for (const char* item : {"200%", "150%", "100%", "75%", "50%", "25%"})
        ZoomBtn->addItem(item);
    ZoomBtn->setEditText("100%");
    // The box's text is compared with the mode words as it stands.
    KeepTextAsTyped(*ZoomBtn);
    // activated comes from a choice by the user, not from setEditText, so writing the current zoom
    // into the box does not trigger the handler.
    QObject::connect(ZoomBtn, &QComboBox::activated, this, [this](int) { ZoomBtnClick(); });
    // Both the box and its edit line are watched, because a key may arrive at either; eventFilter
    // sees to it that one key press is handled once.
    ZoomBtn->installEventFilter(this);
    ZoomBtn->lineEdit()->installEventFilter(this);

    Panel0 = new TClickPanel(StatusBar);
    Panel0->setGeometry(89, 2, 4, 20);
    Panel1 = new TClickPanel(StatusBar);
    Panel1->setGeometry(401, 2, 4, 20);
    Panel2 = new TClickPanel(StatusBar);
    Panel2->setGeometry(484, 2, 4, 20);
    for (TClickPanel* panel : {Panel0, Panel1, Panel2})
        panel->OnClick = [this] { ZoomBtnClick(); };

    OpenBtn = NewButton(StatusBar, 96, 1, 75, 22, TPreviewGlyph::Open);
    SaveBtn = NewButton(StatusBar, 172, 1, 75, 22, TPreviewGlyph::Save);
    PrintBtn = NewButton(StatusBar, 248, 1, 75, 22, TPreviewGlyph::Print);
    FindBtn = NewButton(StatusBar, 324, 1, 75, 22, TPreviewGlyph::Find);
    ScreenBtn = NewButton(StatusBar, 407, 1, 75, 22, TPreviewGlyph::Screen);
    CloseBtn = NewButton(StatusBar, 490, 1, 68, 22, TPreviewGlyph::Close);
    QObject::connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenBtnClick(); });
    QObject::connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
    QObject::connect(PrintBtn, &QToolButton::clicked, this, [this] { PrintBtnClick(); });
    QObject::connect(FindBtn, &QToolButton::clicked, this, [this] { FindBtnClick(); });
    QObject::connect(ScreenBtn, &QToolButton::clicked, this, [this] { ScreenBtnClick(); });
    QObject::connect(CloseBtn, &QToolButton::clicked, this, [this] { CloseBtnClick(); });

    VPanel = NewPanel(this);
    VPanel->resize(16, 100);
    VScroll = new QScrollBar(Qt::Vertical, VPanel);
    // The scroll bars take no focus, so the arrow and page keys stay with the window, and
    // FormKeyDown moves the bars itself.
    VScroll->setFocusPolicy(Qt::NoFocus);
    VScroll->setRange(0, 0);
    // valueChanged is emitted for setValue too, so dragging, keys and the wheel all reach the same
    // handler. Setting the value it already has emits nothing.
    QObject::connect(VScroll, &QScrollBar::valueChanged, this, [this](int) { VScrollChange(); });

    BPanel = NewPanel(this);
    BPanel->resize(FormWidth, BottomBarHeight);
    LeftPanel = NewPanel(BPanel);
    LeftPanel->resize(280, BottomBarHeight);
    FullScrBtn = NewButton(LeftPanel, 2, 1, 22, 22, TPreviewGlyph::FullScreen);
    OnePageBtn = NewButton(LeftPanel, 26, 1, 22, 22, TPreviewGlyph::OnePage);
    TwoPageBtn = NewButton(LeftPanel, 50, 1, 22, 22, TPreviewGlyph::TwoPages);
    WdtPageBtn = NewButton(LeftPanel, 74, 1, 22, 22, TPreviewGlyph::PageWidth);
    QObject::connect(FullScrBtn, &QToolButton::clicked, this, [this] { ScreenBtnClick(); });
    QObject::connect(OnePageBtn, &QToolButton::clicked, this, [this] { OnePageBtnClick(); });
    QObject::connect(TwoPageBtn, &QToolButton::clicked, this, [this] { TwoPageBtnClick(); });
    QObject::connect(WdtPageBtn, &QToolButton::clicked, this, [this] { WdtPageBtnClick(); });
    RightPanel = NewPanel(BPanel);
    RightPanel->resize(280, BottomBarHeight);
    CenterPanel = NewPanel(BPanel, true);
    LeftBtnPanel = NewPanel(CenterPanel);
    // The lowered CenterPanel loses one pixel at top and bottom, which leaves 22, the height of
    // the buttons.
    LeftBtnPanel->resize(46, BottomBarHeight - 2);
    FirstBtn = NewButton(LeftBtnPanel, 1, 0, 22, 22, TPreviewGlyph::First);
    PrevBtn = NewButton(LeftBtnPanel, 23, 0, 22, 22, TPreviewGlyph::Prev);
    RightBtnPanel = NewPanel(CenterPanel);
    RightBtnPanel->resize(46, BottomBarHeight - 2);
    NextBtn = NewButton(RightBtnPanel, 1, 0, 22, 22, TPreviewGlyph::Next);
    LastBtn = NewButton(RightBtnPanel, 23, 0, 22, 22, TPreviewGlyph::Last);
    QObject::connect(FirstBtn, &QToolButton::clicked, this, [this] { FirstBtnClick(); });
    QObject::connect(PrevBtn, &QToolButton::clicked, this, [this] { PrevBtnClick(); });
    QObject::connect(NextBtn, &QToolButton::clicked, this, [this] { NextBtnClick(); });
    QObject::connect(LastBtn, &QToolButton::clicked, this, [this] { LastBtnClick(); });
    LabelPage = new QLabel(CenterPanel);
    LabelPage->setAlignment(Qt::AlignCenter);

    HPanel = NewPanel(this);
    HPanel->resize(FormWidth, 16);
    HScroll = new QScrollBar(Qt::Horizontal, HPanel);
    HScroll->setFocusPolicy(Qt::NoFocus);
    HScroll->setRange(0, 0);
    QObject::connect(HScroll, &QScrollBar::valueChanged, this, [this](int) { HScrollChange(); });
    SpacePanel = new TClickPanel(HPanel);
    SpacePanel->resize(17, 16);
    SpacePanel->OnClick = [this] { ZoomBtnClick(); };

    PagePanel = new TClickPanel(this);
    PagePanel->setFrameShape(QFrame::Panel);
    PagePanel->setFrameShadow(QFrame::Sunken);
    PagePanel->setLineWidth(1);
    // A panel over the pages: its own face, never the page beneath it.
    PagePanel->setAutoFillBackground(true);
    PagePanel->setGeometry(0, 250, PagePanelWidth, PagePanelHeight);
    PagePanel->OnClick = [this] { ZoomBtnClick(); };
    PagePanel->hide();
    PaintPage = new TPaintBox(PagePanel);
    PaintPage->setGeometry(PagePanel->contentsRect());
    // Clicks on the label fall through to PagePanel, which has the click handler.
    PaintPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    PaintPage->OnPaint = [this](QPainter& painter) { DrawFullScreenLabel(painter); };

    OpenDialog.DefaultExt = "*.znp";
    PrintDialog.AllowPageNumbers = true;
    PrintDialog.Warning = true;

    Timer = new QTimer(this);
    // Four ticks a second: counted from 0, the blink that TimerTimer ends at 9 lasts 2.25 seconds.
    Timer->setInterval(250);
    QObject::connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    PopupMenu = new QMenu(this);
}

// Sets the texts and the starting state, then builds what depends on them. The captions and the
// zoom list have to be complete before BuildPopupMenu, which copies them.
void TStandardPreview::FormCreate()
{
    SetSmallChange(20);
    SetLargeChange(200);

    SetCaption("Anteprima");
    ZoomBtn->setToolTip(Q("Ingrandimento"));
    OpenBtn->SetCaption("&Apri");
    OpenBtn->SetHint("Apre un report");
    SaveBtn->SetCaption("Sal&va");
    SaveBtn->SetHint("Salva il report");
    PrintBtn->SetCaption("&Stampa");
    PrintBtn->SetHint("Stampa il report");
    FindBtn->SetCaption("&Trova");
    FindBtn->SetHint("Trova del testo");
    ScreenBtn->SetCaption("Sc&hermo");
    ScreenBtn->SetHint("Visualizza l'anteprima a schermo intero");
    CloseBtn->SetCaption("&Chiudi");
    CloseBtn->SetHint("Chiude il report");
    FullScrBtn->SetHint("Visualizza l'anteprima a schermo intero");
    OnePageBtn->SetHint("Una pagina");
    TwoPageBtn->SetHint("Due pagine");
    WdtPageBtn->SetHint("Larghezza");
    FirstBtn->SetHint("Prima pagina");
    PrevBtn->SetHint("Pagina precedente");
    NextBtn->SetHint("Pagina successiva");
    LastBtn->SetHint("Ultima pagina");
    // The mode words follow the percentages, at positions 6 to 8 of the list, and appear in the
    // same order in the popup menu.
    ZoomBtn->addItem(Q("Larghezza"));
    ZoomBtn->addItem(Q("Una pagina"));
    ZoomBtn->addItem(Q("Due pagine"));
    OpenDialog.Title = "Apre un report.";
    SaveDialog.Title = "Salva il report.";
    OpenDialog.Filter = "Report files (*.znp)|*.znp";

    Resized = false;
    PrevZoom = 100;
    PrevZoomMode = 0;
    SearchMode = false;
    Found = false;
    for (TSpeedButton* button : {OpenBtn, SaveBtn, PrintBtn, FindBtn, ScreenBtn, CloseBtn, FirstBtn, PrevBtn, NextBtn,
                                 LastBtn, FullScrBtn, OnePageBtn, TwoPageBtn, WdtPageBtn})
        button->SetFlat(true);

    // The mouse wheel: wheelEvent.
    BuildPopupMenu();

    PaintPanel = new TPaintPanel(this);
    PaintPanel->SetCursor(crHandFlat);
    // PaintPanel was created last and would cover the full-screen label, so the label's panel is
    // raised above it.
    PagePanel->raise();
    AlignControls();
}

// Builds the menu from the buttons and the zoom list as they are now; a caption or list entry
// changed later does not reach it. A menu item calls the same handler as its button.
void TStandardPreview::BuildPopupMenu()
{
    const auto addButtonItem = [this](TSpeedButton* button, void (TStandardPreview::*click)()) {
        QAction* item = PopupMenu->addAction(button->text());
        item->setIcon(MaskedGlyph(button->Glyph));
        QObject::connect(item, &QAction::triggered, this, [this, click] { (this->*click)(); });
    };
    addButtonItem(OpenBtn, &TStandardPreview::OpenBtnClick);
    addButtonItem(SaveBtn, &TStandardPreview::SaveBtnClick);
    addButtonItem(PrintBtn, &TStandardPreview::PrintBtnClick);
    addButtonItem(FindBtn, &TStandardPreview::FindBtnClick);
    PopupMenu->addSeparator();
    addButtonItem(ScreenBtn, &TStandardPreview::ScreenBtnClick);
    PopupMenu->addSeparator();
    for (int i = 0; i < ZoomBtn->count(); ++i) {
        QAction* item = PopupMenu->addAction(ZoomBtn->itemText(i));
        // Each connection captures its own action, so ZoomMenuClick is told which entry was
        // chosen.
        QObject::connect(item, &QAction::triggered, this, [this, item] { ZoomMenuClick(item); });
    }
}

// Lays out the window from the edges inwards: the toolbar on top, the bottom bar and then the
// horizontal scroll bar from below, the vertical scroll bar at the right, and PaintPanel in what
// remains. A hidden bar takes no room.
void TStandardPreview::AlignControls()
{
    // Until FormCreate has made the page panel there is nothing to lay out around.
    if (!PaintPanel)
        return;
    const int w = width();
    const int h = height();
    const int top = StatusBar->height();
    StatusBar->setGeometry(0, 0, w, top);
    Bevel1->setGeometry(0, 0, w, 2);
    Bevel2->setGeometry(0, std::max(0, top - 2), w, 2);

    int bottom = h;
    // isVisibleTo tells whether the bar would show along with the window, so the layout also works
    // before the window itself is visible.
    if (BPanel->isVisibleTo(this)) {
        bottom -= BottomBarHeight;
        BPanel->setGeometry(0, bottom, w, BottomBarHeight);
        const int left = LeftPanel->isVisibleTo(BPanel) ? LeftPanel->width() : 0;
        const int right = RightPanel->width();
        LeftPanel->setGeometry(0, 0, left, BottomBarHeight);
        RightPanel->setGeometry(w - right, 0, right, BottomBarHeight);
        CenterPanel->setGeometry(left, 0, std::max(0, w - left - right), BottomBarHeight);
        const QRect inner = CenterPanel->contentsRect();
        LeftBtnPanel->setGeometry(inner.left(), inner.top(), 46, inner.height());
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the panel's
        // width is taken off.
        RightBtnPanel->setGeometry(inner.right() + 1 - 46, inner.top(), 46, inner.height());
        // The label gets what the two button panels of 46 pixels leave, 92 less than the inner
        // width.
        LabelPage->setGeometry(inner.left() + 46, inner.top(), std::max(0, inner.width() - 92), inner.height());
    }
    if (HPanel->isVisibleTo(this)) {
        const int hh = HPanel->height();
        bottom -= hh;
        HPanel->setGeometry(0, bottom, w, hh);
        const int corner = SpacePanel->width();
        // Fills the corner below the vertical scroll bar, where neither bar runs.
        SpacePanel->setGeometry(w - corner, 0, corner, hh);
        HScroll->setGeometry(0, 0, std::max(0, w - corner), hh);
    }
    int right = w;
    if (VPanel->isVisibleTo(this)) {
        const int vw = VPanel->width();
        right -= vw;
        VPanel->setGeometry(right, top, vw, std::max(0, bottom - top));
        VScroll->setGeometry(0, 0, vw, std::max(0, bottom - top));
    }
    // In a window of 768 x 537 with scroll bars of 16 pixels and both bars of 24, this gives 752 x
    // 473 at (0, 24).
    PaintPanel->setGeometry(0, top, std::max(0, right), std::max(0, bottom - top));
}

// Resets the view for a new showing: bars visible, scroll positions at 0, page 1, zoom 100 %. The
// largest page sizes are taken from the report here, before the page and zoom calls at the end.
void TStandardPreview::FormShow()
{
    FullScreen = false;
    PagePanel->hide();
    PagePanel->move(PagePanel->x(), 0);
    BPanel->show();
    VPanel->show();
    HPanel->show();

    std::vector<TPageSize> sizes;
    for (int32_t i = 0; i < PageCount(); ++i) {
        const TPreparedPage* page = Report->EMFPages->Items(i);
        sizes.push_back({page->Width, page->Height});
    }
    // Without pages both maxima are 0, and ZoomForMode then leaves the zoom unchanged in every
    // mode.
    MaxPageWidth = MaxPageWidthAt100(sizes);
    MaxPageHeight = MaxPageHeightAt100(sizes);

    VScroll->setValue(0);
    HScroll->setValue(0);
    // Set after the scroll bars, because their setValue may already have run the change handlers.
    LastVScrollPos = 0;
    LastHScrollPos = 0;

    // The style decides how thick a scroll bar is; this replaces the 16 pixels given at creation,
    // and the corner panel follows.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, HScroll);
    HPanel->resize(HPanel->width(), extent);
    VPanel->resize(extent, VPanel->height());
    SpacePanel->resize(VPanel->width(), SpacePanel->height());
    AlignControls();

    ShowPage(1);
    // The mode goes back to a plain percentage first, so that the 100 % is not taken for the zoom
    // of a fitting mode.
    ZoomMode = zmPercent;
    SetZoom(100);
}

// Runs between the two AlignControls calls of resizeEvent: it needs the panel's new size and
// itself changes the widths of the side panels.
void TStandardPreview::FormResize()
{
    Resized = true;
    ApplyZoomMode();
    if (PagePanel->isVisibleTo(this))
        PagePanel->move(PagePanel->x(), height() - PagePanel->height());
    if (BPanel->isVisibleTo(this)) {
        // Centres the navigation box.
        LeftPanel->resize((width() - NavigationBoxWidth) / 2, LeftPanel->height());
        RightPanel->resize(LeftPanel->width(), RightPanel->height());
    }
}

// Switches the bars and the window state, then refits the zoom and refreshes the page label.
// FullScreen changes only near the end, so handlers that run during the switch still see the old
// value. A call with the current value skips the switch but still does the rest.
void TStandardPreview::SetFullScreen(bool on)
{
    if (on != FullScreen) {
        if (on) {
            // Must be read before the state changes below; leaving full screen restores it, so a
            // maximized window comes back maximized.
            SavedWindowState = windowState();
            SetToolbarVisible(false);
            BPanel->hide();
            VPanel->hide();
            HPanel->hide();
            // Maximized and without a border: the whole screen.
            setWindowState(Qt::WindowFullScreen);
            AlignControls();
            FitPagePanel();
            PagePanel->move(0, height() - PagePanel->height());
            PagePanel->show();
        } else {
            SetToolbarVisible(true);
            PagePanel->hide();
            PagePanel->move(PagePanel->x(), 0);
            BPanel->show();
            VPanel->show();
            HPanel->show();
            LeftPanel->show();
            setWindowState(SavedWindowState);
            AlignControls();
        }
    }
    // Skipped when the horizontal bar stands at 0 and has a range above 70. KeepPosition is on
    // only while ApplyZoomMode runs.
    if (HScroll->value() != 0 || HScroll->maximum() <= 70) {
        PaintPanel->KeepPosition = true;
        PrevZoom = 0;  // a full repaint
        ApplyZoomMode();
        PaintPanel->KeepPosition = false;
    }
    FullScreen = on;
    PaintPagePaint();
}

void TStandardPreview::SetToolbarVisible(bool on)
{
    // The toolbar is flattened to height 0 rather than hidden: AlignControls takes this height as
    // the top of everything below it.
    StatusBar->resize(StatusBar->width(), on ? ToolbarHeight : 0);
    AlignControls();
}

// Refreshes only the label in use. The bottom bar's text can be out of date during full screen,
// which is why SetFullScreen calls this after changing the flag.
void TStandardPreview::PaintPagePaint()
{
    if (FullScreen)
        PaintPage->update();
    else
        LabelPage->setText(Q(PageLabelText(ShownPage, PageCount(), false)));
}

void TStandardPreview::FitPagePanel()
{
    // Room for the widest label of these pages (the last page's number) in
    // the window's font, inside the bevel.
    const QFontMetrics metrics(font());
    // trimmed() drops the ten spaces that the full-screen text ends with, as they need no room.
    const QString widest = Q(PageLabelText(PageCount(), PageCount(), true)).trimmed();
    const int bevel = PagePanel->frameWidth();
    // A text of 110 pixels with a bevel of 1 needs 1 + 110 + 4 + 1 = 116, more than the standard
    // 105.
    const int width = std::max(PagePanelWidth, bevel + metrics.horizontalAdvance(widest) + PageLabelRightGap + bevel);
    const int height = std::max(PagePanelHeight, bevel + metrics.height() + bevel);
    PagePanel->resize(width, height);
    PaintPage->setGeometry(PagePanel->contentsRect());
}

void TStandardPreview::DrawFullScreenLabel(QPainter& painter)
{
    if (!FullScreen)
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, PaintPage->width(), PaintPage->height()), Qt::AlignLeft | Qt::AlignVCenter,
                     Q(PageLabelText(ShownPage, PageCount(), true)));
}

// Ends a running blink by way of its last step: the count of 8 becomes 9 in TimerTimer, which
// stops the timer and clears Found.
void TStandardPreview::FormClose()
{
    if (Timer->isActive()) {
        BlinkCount = 8;
        TimerTimer();
    }
}

void TStandardPreview::CloseBtnClick() { close(); }

void TStandardPreview::ScreenBtnClick() { SetFullScreen(!FullScreen); }

// One step of the blink that marks found text. FoundRect is relative to its page, so the page's
// origin is added at each tick and the mark follows scrolling in between.
void TStandardPreview::TimerTimer()
{
    ++BlinkCount;
    const TPoint origin = GetPageOrigin(FoundPage);
    const QRect r(FoundRect.Left + origin.X, FoundRect.Top + origin.Y, FoundRect.Right - FoundRect.Left,
                  FoundRect.Bottom - FoundRect.Top);
    PaintPanel->update(r);
    if (BlinkCount == 9) {
        Timer->stop();
        // update() only queues a repaint, so the next painting already finds Found cleared.
        Found = false;
        PaintPanel->update(r);
    }
}

// The edit line inside the box counts as the box, since either may be the window's focus widget.
bool TStandardPreview::ZoomBtnActive() const
{
    const QWidget* focus = focusWidget();
    return focus && (focus == ZoomBtn || ZoomBtn->isAncestorOf(focus));
}

std::string TStandardPreview::ZoomBoxText() const { return ZoomBtn->currentText().toStdString(); }

void TStandardPreview::SetZoomBoxText(const std::string& text) { ZoomBtn->setEditText(Q(text)); }

// The window's key commands. They are off while the zoom box has the focus, so that typing a zoom
// or moving the caret does not turn pages. The scroll bars hold setValue within their range, so no
// branch checks for the ends.
void TStandardPreview::FormKeyDown(uint16_t& key, TShiftState shift)
{
    if (ZoomBtnActive())
        return;
    const bool ctrl = (shift & ssCtrl) != 0;
    switch (key) {
    case VK_ESCAPE:
        // Esc first leaves full screen; only a second press closes the window.
        if (FullScreen)
            SetFullScreen(false);
        else
            close();
        break;
    case VK_SPACE: SetFullScreen(!FullScreen); break;
    case VK_PRIOR:
        if (ctrl)
            Prev();
        else
            VScroll->setValue(VScroll->value() - VScroll->pageStep());
        break;
    case VK_NEXT:
        if (ctrl)
            Next();
        else
            VScroll->setValue(VScroll->value() + VScroll->pageStep());
        break;
    case VK_END: Last(); break;
    case VK_HOME: First(); break;
    case VK_LEFT: HScroll->setValue(HScroll->value() - HScroll->singleStep()); break;
    case VK_UP: VScroll->setValue(VScroll->value() - VScroll->singleStep()); break;
    case VK_RIGHT: HScroll->setValue(HScroll->value() + HScroll->singleStep()); break;
    case VK_DOWN: VScroll->setValue(VScroll->value() + VScroll->singleStep()); break;
    case VK_F2: Print(); break;
    case VK_F3: Find(); break;
    case VK_F10: Open(); break;
    case VK_F11: Save(); break;
    case VK_OEM_PLUS: Next(); break;
    case VK_OEM_MINUS: Prev(); break;
    default: break;
    }
}

void TStandardPreview::FormKeyPress(char16_t& key)
{
    // A zeroed character counts as used up: ZoomBoxKey then keeps Enter from the edit line, after
    // ZoomBtnKeyDown has applied the zoom.
    if (key == 13)
        key = 0;
}

void TStandardPreview::ZoomBtnKeyDown(uint16_t& key, TShiftState)
{
    if (key == VK_RETURN)
        ApplyZoomText();
}

// Lets through what a zoom can consist of: backspace, digits, "%" and the current decimal
// separator, if that is a single character. Anything else becomes 0, which ZoomBoxKey reports as
// used up.
void TStandardPreview::ZoomBtnKeyPress(char16_t& key)
{
    const std::string& separator = formatSettings().DecimalSeparator;
    const QString sep = Q(separator);
    const bool isSeparator = sep.size() == 1 && key == sep.at(0).unicode();
    if (key == 8 || key == u'%' || (key >= u'0' && key <= u'9') || isSeparator)
        return;
    key = 0;
}

void TStandardPreview::keyPressEvent(QKeyEvent* event)
{
    // Every key reaches FormKeyDown first; none closes the window the
    // dialog's own way (Esc is the window's own key).
    uint16_t key = VirtualKeyOf(*event);
    FormKeyDown(key, ShiftStateOf(*event));
    if (!event->text().isEmpty()) {
        char16_t ch = event->text().at(0).unicode();
        FormKeyPress(ch);
    }
    event->accept();
}

// Returns true when the edit line must not see the key. "5" stays as it is and is passed on, "a"
// is zeroed by ZoomBtnKeyPress and stops here, and an arrow key has no text, so it goes on to move
// the caret.
bool TStandardPreview::ZoomBoxKey(QKeyEvent& event)
{
    uint16_t key = VirtualKeyOf(event);
    const TShiftState shift = ShiftStateOf(event);
    FormKeyDown(key, shift);
    ZoomBtnKeyDown(key, shift);
    if (event.text().isEmpty())
        return false;
    char16_t ch = event.text().at(0).unicode();
    // A key that makes no character here (Delete) is the edit box's own.
    if (ch == 127)
        return false;
    FormKeyPress(ch);
    if (ch == 0)
        return true;
    ZoomBtnKeyPress(ch);
    return ch == 0;
}

bool TStandardPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ZoomBtn || watched == ZoomBtn->lineEdit())) {
        // The box forwards its keys to its edit line: take each key once,
        // where it arrives first.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // While the box has the focus, a key seen at the edit line is passed on unexamined;
        // handling it there as well would apply Enter twice.
        if (watched == ZoomBtn || !ZoomBtn->hasFocus()) {
            if (ZoomBoxKey(*keyEvent))
                return true;
        }
    }
    return TznPreview::eventFilter(watched, event);
}

void TStandardPreview::showEvent(QShowEvent* event)
{
    TznPreview::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimizing, and must not
    // throw the reader back to page 1 and 100 %.
    if (!event->spontaneous())
        FormShow();
}

void TStandardPreview::resizeEvent(QResizeEvent* event)
{
    TznPreview::resizeEvent(event);
    // The first pass gives the page panel its new size before FormResize refits the zoom; the
    // second applies the side panel widths that FormResize has set.
    AlignControls();
    FormResize();
    AlignControls();
}

void TStandardPreview::closeEvent(QCloseEvent* event)
{
    // The blink is ended first, while the window is still open.
    FormClose();
    TznPreview::closeEvent(event);
}

void TStandardPreview::wheelEvent(QWheelEvent* event)
{
    // One step of the small change per notch, up or down; the event goes on.
    wheelRemainder_ += event->angleDelta().y();
    // A notch is 120 units. Finer wheels send less, and the remainder is kept between events:
    // three events of 40 make one step, while a single 300 makes two and leaves 60. Positive
    // values scroll up.
    while (wheelRemainder_ >= 120) {
        wheelRemainder_ -= 120;
        VScroll->setValue(VScroll->value() - VScroll->singleStep());
    }
    while (wheelRemainder_ <= -120) {
        wheelRemainder_ += 120;
        VScroll->setValue(VScroll->value() + VScroll->singleStep());
    }
    event->ignore();
}

} // namespace zn
