// The preview window's page drawing: the page's metafile played record by
// record, records outside the area being painted skipped, bitmap records
// drawn from their own bits, the found text inverted while it blinks; in
// search mode the text records go to the search and nothing is drawn.
#include "preview/PageRendering.h"

#include <QPainter>

#include <exception>
#include <optional>

#include "build/EMFPages.h"
#include "model/Report.h"
#include "platform/EmfPlayer.h"
#include "platform/Exception.h"
#include "platform/Rounding.h"
#include "preview/PaintPanel.h"
#include "preview/StandardPreview.h"

namespace zn {

using namespace emf;

bool IsBoundedRecordType(uint32_t type)
{
    return (type >= EMR_POLYBEZIER && type <= EMR_POLYPOLYGON) || (type >= EMR_ELLIPSE && type <= EMR_PIE) ||
           type == EMR_ARCTO || type == EMR_POLYDRAW || (type >= EMR_FILLRGN && type <= EMR_PAINTRGN) ||
           type == EMR_BITBLT || type == EMR_STRETCHBLT || type == EMR_MASKBLT || type == EMR_PLGBLT ||
           type == EMR_STRETCHDIBITS || type == EMR_EXTTEXTOUTA || type == EMR_EXTTEXTOUTW ||
           (type >= EMR_POLYBEZIER16 && type <= EMR_POLYDRAW16) || type == EMR_POLYTEXTOUTA ||
           type == EMR_POLYTEXTOUTW;
}

bool RecordVisible(const TRect& bounds, const TRect& clip, int32_t penWidth, const TPageDrawContext& context)
{
    // 64 bits: bounds and pen widths come from the file.
    const int64_t w = int64_t{penWidth} / 2 + 4;
    const int64_t left = Round(static_cast<double>(bounds.Left - w) * context.XScale) + context.DestRect.Left;
    const int64_t right = Round(static_cast<double>(bounds.Right + w) * context.XScale) + context.DestRect.Left;
    const int64_t top = Round(static_cast<double>(bounds.Top - w) * context.YScale) + context.DestRect.Top;
    const int64_t bottom = Round(static_cast<double>(bounds.Bottom + w) * context.YScale) + context.DestRect.Top;
    return right >= clip.Left && left <= clip.Right && top <= clip.Bottom && bottom >= clip.Top;
}

void TStandardPreview::DrawPage(QPainter& dc, int32_t pageIndex, const TRect& rect)
{
    if (!Report || !Report->EMFPages)
        return;
    const TPreparedPage* page = Report->EMFPages->Items(pageIndex);
    const TMetafile* metafile = page->Metafile.get();
    if (!metafile || metafile->Empty())
        return;

    TPageDrawContext context;
    context.PageIndex = pageIndex;
    context.RecordNo = 0;
    context.DestRect = rect;
    // A metafile without a size has nothing to scale.
    context.XScale = metafile->Width() > 0 ? page->Width * 794.0 / 2100.0 / metafile->Width() * Zoom / 100 : 0;
    context.YScale = metafile->Height() > 0 ? page->Height * 794.0 / 2100.0 / metafile->Height() * Zoom / 100 : 0;
    context.Preview = this;
    context.OtherDC = !PaintPanel->IsCanvasHandle(&dc);

    // The area being painted, widened by a pixel, in device pixels.
    TRect clip;
    if (!context.OtherDC) {
        const TRect c = PaintPanel->ClipRect();
        const QTransform toDevice = dc.worldTransform();
        const QPointF p1 = toDevice.map(QPointF(c.Left - 1, c.Top - 1));
        const QPointF p2 = toDevice.map(QPointF(c.Right + 1, c.Bottom + 1));
        clip = {static_cast<int32_t>(Round(p1.x())), static_cast<int32_t>(Round(p1.y())),
                static_cast<int32_t>(Round(p2.x())), static_cast<int32_t>(Round(p2.y()))};
    }
    const int64_t firstRecordNo = int64_t{pageIndex} * RecordsPerPage;
    const auto numberOf = [firstRecordNo](const EmfPlayRecord& item) {
        return static_cast<int32_t>(firstRecordNo + item.index());
    };
    std::exception_ptr searchError;
    // Nothing is played in a search, yet the match's area depends on the pen
    // the page has selected when its text is drawn: the page's state follows
    // its records there without drawing them.
    std::optional<Playback> pageState;

    EmfPlayer::Hook hook;
    if (!SearchMode) {
        hook = [&](EmfPlayRecord& item) {
            context.RecordNo = numberOf(item);
            const uint32_t type = item.type();
            // Bitmaps are drawn from their own bits on every device and
            // never skipped; so are fills without a source bitmap.
            if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
                item.play();
                return true;
            }
            if (!IsBoundedRecordType(type) || context.OtherDC || !item.record().fits(8, 16)) {
                item.play();
                return true;
            }
            if (!RecordVisible(item.record().rectAt(8), clip, item.state().pen.width, context))
                return true;
            if (Found && pageIndex == FoundPage && context.RecordNo == FoundRecord && BlinkCount % 2 != 0) {
                // The found text inverted: white on black, or blue on black when it is white.
                DcState& state = item.state();
                const uint32_t textColor = state.textColor;
                const uint32_t bkColor = state.bkColor;
                const int bkMode = state.bkMode;
                state.textColor = (textColor & 0xFFFFFF) == 0xFFFFFF ? 0xFF0000 : 0xFFFFFF;
                state.bkColor = 0;
                state.bkMode = OPAQUE;
                item.play();
                state.bkColor = bkColor;
                state.bkMode = bkMode;
                state.textColor = textColor;
                return true;
            }
            item.play();
            return true;
        };
    } else {
        hook = [&](EmfPlayRecord& item) {
            if (context.OtherDC || Found)
                return true;
            if (!pageState)
                pageState.emplace(item.header());
            FoundRecord = numberOf(item);
            const uint32_t type = item.type();
            if (type == EMR_EXTTEXTOUTA || type == EMR_EXTTEXTOUTW) {
                try {
                    // An accepted match ends the walk of this page.
                    if (TextRecordAccepted(item.record(), pageIndex, context.XScale, context.YScale,
                                           pageState->state().pen.width))
                        return false;
                } catch (...) {
                    searchError = std::current_exception();
                    return false;
                }
            }
            pageState->apply(item.record());
            return true;
        };
    }

    try {
        EmfPlayer::play(dc, *metafile,
                        QRectF(rect.Left, rect.Top, static_cast<double>(rect.Right) - rect.Left,
                               static_cast<double>(rect.Bottom) - rect.Top),
                        hook);
    } catch (const Exception&) {
        // A damaged page stays partly drawn; the next paint tries again.
    }
    if (searchError)
        std::rethrow_exception(searchError);
}

} // namespace zn
