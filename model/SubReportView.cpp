/*
 * Copies, draws and stores the sub-report box, doing the common object's part first in each
 * operation except the caption. Saving and loading must keep the same order, common record and
 * then SubPage.
 */
#include "model/SubReportView.h"

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Stream.h"

namespace zn {

std::string SubReportCaption(int32_t subPage)
{
    // In 64 bits: the last index of a damaged file still gets its number.
    return "SottoReport in pagina " + std::to_string(static_cast<int64_t>(subPage) + 1);
}

void AssignSubReport(TznSubReportView& view, const TznView& source)
{
    // The qualified name calls the base version directly, so an override that forwards to this
    // routine is not entered again.
    view.TznView::Assign(source);
    if (const auto* sub = dynamic_cast<const TznSubReportView*>(&source))
        view.SubPage = sub->SubPage;
}

void DrawSubReport(TznSubReportView& view, TCanvas& canvas)
{
    view.BeginDraw(canvas);
    // This changes the object's own FrameWidth, which stays 1 after the draw.
    view.FrameWidth = 1;
    view.CalcGaps();

    SetCaptionFont(canvas.Font());
    TPen& pen = canvas.Pen();
    pen.SetWidth(1);
    pen.SetColor(clBlack);
    pen.SetStyle(TPenStyle::psSolid);
    TBrush& brush = canvas.Brush();
    brush.SetBitmap(nullptr);
    brush.SetColor(clWhite);

    // In 64 bits: coordinates from a damaged file may be near the limits.
    const int64_t x = view.X;
    const int64_t y = view.Y;
    canvas.Rectangle(view.X, view.Y, ClampCoordinate(x + view.Width + 1), ClampCoordinate(y + view.Height + 1));
    // Only after the rectangle, which needs the white fill; the caption is then drawn without a
    // background.
    brush.SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(view.InnerRect, ClampCoordinate(x + 2), ClampCoordinate(y + 2), SubReportCaption(view.SubPage));
}

void LoadSubReportFromStream(TznSubReportView& view, TStream& stream)
{
    view.TznView::LoadFromStream(stream);
    stream.ReadI32(view.SubPage);
}

void SaveSubReportToStream(TznSubReportView& view, TStream& stream)
{
    view.TznView::SaveToStream(stream);
    stream.WriteI32(view.SubPage);
}

} // namespace zn
