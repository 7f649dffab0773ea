#include "model/SubReportView.h"

#include <algorithm>
#include <limits>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Stream.h"

namespace zn {

namespace {

// Sums of coordinates from a damaged file may leave the 32-bit range.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

std::string SubReportCaption(int32_t subPage)
{
    // In 64 bits: the last index of a damaged file still gets its number.
    return "SottoReport in pagina " + std::to_string(static_cast<int64_t>(subPage) + 1);
}

void AssignSubReport(TznSubReportView& view, const TznView& source)
{
    view.TznView::Assign(source);
    if (const auto* sub = dynamic_cast<const TznSubReportView*>(&source))
        view.SubPage = sub->SubPage;
}

void DrawSubReport(TznSubReportView& view, TCanvas& canvas)
{
    view.BeginDraw(canvas);
    view.FrameWidth = 1;
    view.CalcGaps();

    TFont& font = canvas.Font();
    font.SetName("Arial");
    font.SetStyle(0);
    font.SetSize(8);
    font.SetColor(clBlack);
    TPen& pen = canvas.Pen();
    pen.SetWidth(1);
    pen.SetColor(clBlack);
    pen.SetStyle(TPenStyle::psSolid);
    TBrush& brush = canvas.Brush();
    brush.SetBitmap(nullptr);
    brush.SetColor(clWhite);

    const int64_t x = view.X;
    const int64_t y = view.Y;
    canvas.Rectangle(view.X, view.Y, Clamp32(x + view.Width + 1), Clamp32(y + view.Height + 1));
    brush.SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(view.InnerRect, Clamp32(x + 2), Clamp32(y + 2), SubReportCaption(view.SubPage));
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
