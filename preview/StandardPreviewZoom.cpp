// The preview window's zoom, zoom modes, zoom box, scrolling and
// navigation from page to page.
#include "preview/StandardPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "build/EMFPages.h"
#include "model/Report.h"
#include "platform/FormatSettings.h"
#include "platform/Rounding.h"
#include "preview/PaintPanel.h"
#include "preview/PreviewControls.h"

namespace zn {

namespace {

// Both ends are halved so that the difference of two such values, as in VScrollChange, still fits
// in an int.
int ScrollValue(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN / 2, INT32_MAX / 2)); }

// Rounds first, then clamps, so an oversized product ends at the int32_t limit instead of
// overflowing in the cast.
int32_t Scaled(double factor, int32_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(Round(factor * value), INT32_MIN, INT32_MAX));
}

} // namespace

int32_t TStandardPreview::PageCount() const
{
    return Report && Report->EMFPages ? Report->EMFPages->Count() : 0;
}

// Built afresh on each call from the current zoom, mode, panel width and scroll positions, so a
// result kept across a change to these is out of date.
TPageLayout TStandardPreview::Layout() const
{
    std::vector<TPageSize> sizes;
    const int32_t count = PageCount();
    sizes.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const TPreparedPage* page = Report->EMFPages->Items(i);
        sizes.push_back({page->Width, page->Height});
    }
    return TPageLayout(std::move(sizes), Zoom, ZoomMode, PaintPanel->width(), VScroll->value(), HScroll->value());
}

TPoint TStandardPreview::GetPageOrigin(int32_t pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= PageCount())
        return {};
    return Layout().Origin(pageIndex);
}

void TStandardPreview::ShowPage(int32_t n)
{
    // Last with no pages asks for page 0 and ends here, leaving scroll position and ShownPage
    // alone.
    if (n < 1 || n > PageCount())
        return;
    const int offset = ScrollValue(Layout().ShowPageOffset(n));
    if (VScroll->value() != offset)
        VScroll->setValue(offset);
    ShownPage = n;
    PaintPagePaint();
}

// The order matters: the match is rescaled while Zoom still holds the old value, a measuring pass
// then runs at the new one, and only after that is the shown page's offset looked up. Going from
// 50 to 100 gives factor 2, so a match edge at 40 moves to 80.
void TStandardPreview::SetZoom(double newZoom)
{
    // The match keeps its place on the page at the new zoom.
    if (newZoom != Zoom && Found && Zoom != 0) {
        const double factor = newZoom / Zoom;
        FoundRect = {Scaled(factor, FoundRect.Left), Scaled(factor, FoundRect.Top), Scaled(factor, FoundRect.Right),
                     Scaled(factor, FoundRect.Bottom)};
    }
    PaintPanel->MeasureOnly = true;
    Zoom = newZoom;
    PaintPanel->Paint();
    if (!PaintPanel->KeepPosition && isVisible()) {
        ShowPage(ShownPage);
        // Marks this position as applied, so a later VScrollChange at the same value scrolls by 0.
        LastVScrollPos = VScroll->value();
    }
    PostUpdateZoom();
    // A widest page at most 50 pixels wider than the panel is shown centred.
    HScroll->setValue(HScroll->maximum() > 70 ? 0 : HScroll->maximum() / 2);
    PaintPanel->MeasureOnly = false;
    // Compared with the last full repaint, not the previous call; a pending resize forces the
    // repaint even at the same zoom and mode.
    if (PrevZoom == Zoom && PrevZoomMode == ZoomMode && !Resized)
        return;
    PaintPanel->update();
    PaintPanel->Paint();
    PrevZoom = Zoom;
    PrevZoomMode = ZoomMode;
    Resized = false;
}

void TStandardPreview::ApplyZoomMode()
{
    SetZoom(ZoomForMode(ZoomMode, Zoom, PaintPanel->width(), PaintPanel->height(), MaxPageWidth, MaxPageHeight));
}

// Does nothing unless the zoom box has the focus, so scrolling and page changes can call it freely
// to commit a typed zoom.
void TStandardPreview::ApplyZoomText()
{
    if (!ZoomBtnActive())
        return;
    // Disabled for the step, the box loses the keyboard to the window.
    ZoomBtn->setEnabled(false);
    // With the focus moved away, a nested call made while SetZoom moves the scroll bars returns at
    // the first test.
    setFocus();
    // The destructor enables the box again on every way out, exceptions included.
    struct Enable {
        QComboBox* box;
        ~Enable() { box->setEnabled(true); }
    } enable{ZoomBtn};

    const std::string text = ZoomBoxText();
    if (text == "Larghezza") {
        ZoomMode = zmPageWidth;
        ApplyZoomMode();
    } else if (text == "Una pagina") {
        ZoomMode = zmOnePage;
        ApplyZoomMode();
    } else if (text == "Due pagine") {
        ZoomMode = zmTwoPages;
        ApplyZoomMode();
    } else if (const auto value = ParseZoomText(text, formatSettings().DecimalSeparator); !value) {
        // Unreadable text leaves zoom and mode unchanged; the posted update puts the current zoom
        // back in the box.
        Beep();
        PostUpdateZoom();
    } else if (ZoomMode != zmPercent || *value != Zoom) {
        ZoomMode = zmPercent;
        SetZoom(*value);
    } else {
        PostUpdateZoom();
    }
}

void TStandardPreview::PostUpdateZoom()
{
    // Queued, so the box is rewritten once control returns to the event loop, with the Zoom of
    // that moment. Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { WMUpdateZoom(); }, Qt::QueuedConnection);
}

void TStandardPreview::WMUpdateZoom() { SetZoomBoxText(zn::ZoomText(Zoom)); }

void TStandardPreview::ZoomMenuClick(QAction* item)
{
    ZoomBtn->setEditText(item->text());
    // Focus must come before ApplyZoomText, which otherwise ignores the chosen text.
    ZoomBtn->setFocus();
    ApplyZoomText();
}

void TStandardPreview::ZoomBtnClick() { ApplyZoomText(); }

void TStandardPreview::VScrollChange()
{
    // Moves the picture against the bar: from 100 to 130 the shift is -30, which is upwards.
    PaintPanel->scroll(0, LastVScrollPos - VScroll->value());
    LastVScrollPos = VScroll->value();
    ApplyZoomText();
}

void TStandardPreview::HScrollChange()
{
    PaintPanel->scroll(LastHScrollPos - HScroll->value(), 0);
    LastHScrollPos = HScroll->value();
    ApplyZoomText();
}

void TStandardPreview::SetSmallChange(int32_t step)
{
    if (step == SmallChange)
        return;
    SmallChange = step;
    VScroll->setSingleStep(step);
    HScroll->setSingleStep(step);
}

void TStandardPreview::SetLargeChange(int32_t step)
{
    if (step == LargeChange)
        return;
    LargeChange = step;
    VScroll->setPageStep(step);
    HScroll->setPageStep(step);
}

void TStandardPreview::First() { ShowPage(1); }

void TStandardPreview::Last() { ShowPage(PageCount()); }

void TStandardPreview::Next()
{
    // In two-page mode with 4 pages, Next from page 3 asks for 5, which ShowPage ignores.
    if (ShownPage < PageCount())
        ShowPage(ShownPage + (ZoomMode == zmTwoPages ? 2 : 1));
    ApplyZoomText();
}

void TStandardPreview::Prev()
{
    if (ShownPage > 1)
        ShowPage(ShownPage - (ZoomMode == zmTwoPages ? 2 : 1));
    ApplyZoomText();
}

void TStandardPreview::PageWidth()
{
    // The mode name stays only until the update posted by SetZoom replaces it with the resulting
    // zoom.
    SetZoomBoxText("Larghezza");
    ZoomMode = zmPageWidth;
    ApplyZoomMode();
}

void TStandardPreview::OnePage()
{
    SetZoomBoxText("Una pagina");
    ZoomMode = zmOnePage;
    ApplyZoomMode();
}

void TStandardPreview::TwoPages()
{
    SetZoomBoxText("Due pagine");
    ZoomMode = zmTwoPages;
    ApplyZoomMode();
}

} // namespace zn
