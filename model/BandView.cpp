/*
 * Draws a band object as the designer shows it and, when a data band is destroyed, takes the data
 * source it names off its report's list. Drawing first looks up the page that holds the object and
 * stretches the object's own rectangle across it, then fills that strip, outlines it and adds a
 * caption tab outside its edge. The kind settles both the direction of the strip and whether there
 * is a source to release.
 */
#include "model/BandView.h"

#include <memory>
#include <string>

#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/TextLayout.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// Height of the caption tab of horizontal strips, width of that of vertical
// ones, and the tab's length along the strip (page pixels).
constexpr int32_t TabDepth = 18;
constexpr int32_t TabLength = 130;

bool IsTableKind(TBandKind kind) { return kind == bkTableHeader || kind == bkTableData || kind == bkTableFooter; }

std::string KindName(TBandKind kind)
{
    // The kind is a raw byte, so values up to 255 can arrive; one past the table gives an empty
    // name, and the tab stays blank.
    return kind < BandKindCount ? BandNames[static_cast<size_t>(kind)] : std::string();
}

// The page of the report that holds the object, or null.
const TznPage* PageOf(const TznView* view)
{
    // With null as the result, Draw keeps the rectangle the object already has.
    if (!view->Report || !view->Report->Pages)
        return nullptr;
    for (const TznPage* page : view->Report->Pages->List)
        for (const TznView* object : page->Objects)
            if (object == view)
                return page;
    return nullptr;
}

void Line(TCanvas& canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.Pen().SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

} // namespace

TznBandView::TznBandView(TznReport* report) : TznView(report, "TznBandView")
{
    ObjectType = okBand;
    Format = 0;
}

TznBandView::~TznBandView() { ReleaseDataSource(); }

bool TznBandView::IsDataBand() const { return IsDataBandKind(GetBandType()); }

void TznBandView::ReleaseDataSource()
{
    // The object's own report: the current report may be another one while
    // this band's report is reset or destroyed.
    if (!Report || !Report->DataSets || !IsDataBand() || FormatString.empty())
        return;
    TStringList& list = *Report->DataSets;
    int index = -1;
    // A name no longer on the list, for instance because another band has already released it,
    // leaves nothing to free.
    if (!list.Find(FormatString, index))
        return;
    auto* source = list.ObjectAs<TznDataset>(index);
    // Off the list first, so that freeing it cannot touch the list again.
    list.Delete(index);
    if (source && !source->Owner())
        delete source;
}

void TznBandView::Draw(TCanvas& canvas)
{
    const TBandKind kind = GetBandType();
    const bool vertical = IsTableKind(kind);
    FrameWidth = 1;
    if (const TznPage* page = PageOf(this)) {
        // Position and size are written into the object itself, so they outlast the drawing.
        if (vertical) {
            Y = 0;
            Height = page->Metrics.Height;
        } else {
            X = 0;
            Width = page->Metrics.Width;
        }
    }

    BeginDraw(canvas);
    CalcGaps();
    // The brush gets its own copy of the shared pattern, and it is taken off after the fill so
    // that the tab is not checkered too.
    if (CheckerBitmap)
        canvas.Brush().SetBitmap(std::make_shared<TBitmap>(*CheckerBitmap));
    canvas.FillRect(InnerRect);
    canvas.Brush().SetBitmap(nullptr);

    TFont& font = canvas.Font();
    SetCaptionFont(font);
    TPen& pen = canvas.Pen();
    pen.SetWidth(1);
    pen.SetColor(clBtnFace);
    pen.SetStyle(TPenStyle::psSolid);
    // A clear brush lets the outline go round the strip without painting over the pattern.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(X, Y, X + Width + 1, Y + Height + 1);
    canvas.Brush().SetColor(clBtnFace);

    const std::string name = KindName(kind);
    if (!vertical) {
        canvas.FillRect({X, Y - TabDepth, X + TabLength, Y});
        // With a tab 130 long, offsets 128 and 129 are its last two pixel columns, which form the
        // raised edge.
        Line(canvas, clBtnShadow, X + 128, Y - TabDepth, X + 128, Y);
        Line(canvas, clBlack, X + 129, Y - TabDepth, X + 129, Y);
        canvas.TextOut(X + 4, Y - 17, name);
    } else {
        canvas.FillRect({X - TabDepth, Y, X, Y + TabLength});
        Line(canvas, clBtnShadow, X - TabDepth, Y + 128, X, Y + 128);
        Line(canvas, clBlack, X - TabDepth, Y + 129, X, Y + 129);
        Line(canvas, clBtnHighlight, X - TabDepth, Y + 129, X - TabDepth, Y);
        // Measured before the rotated font is selected. The text runs upward, so it starts its own
        // width further down: a name 90 wide starts at Y + 94 and ends at Y + 4.
        const int32_t width = canvas.TextWidth(name);
        canvas.SelectFont(CreateRotatedFont(font));
        canvas.TextOut(X - 15, Y + 4 + width, name);
        canvas.RestoreFont();
    }
}

} // namespace zn
