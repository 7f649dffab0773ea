/*
 * Gives report objects what they share: default names, frame geometry, background and frame
 * painting, copying and the common stream record. BeginDraw stores the canvas the painting steps
 * use, and without one they do nothing. CalcGaps has to run before DrawBackground in design
 * drawing, because the fill there uses InnerRect. Every rename goes through SetName, which keeps
 * the page's name index in step with the object. The sub-report class hands its operations to free
 * functions and deletes its page when destroyed.
 */
#include "model/View.h"

#include <string>
#include <utility>

#include "model/EngineState.h"
#include "model/MemoBlock.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/SubReportView.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/FormatSettings.h"
#include "platform/Stream.h"

namespace zn {

namespace {

// Versions of the report file that change the common record.
constexpr uint8_t FirstVersionWithName = 23;
constexpr uint8_t FirstUnscaledVersion = 24;

// Sums of coordinates from a file may leave the 32-bit range.
int32_t Add(int64_t a, int64_t b) { return ClampCoordinate(a + b); }

// The frame pen's reach from its centre line: `outside` (FrameWidth div 2)
// towards the left and top, `inside` ((FrameWidth - 1) div 2) towards the
// right and bottom; in 64 bits, since a damaged file may hold any width.
struct FrameReach {
    int64_t outside;
    int64_t inside;
};

// Width 4 gives 2 outside and 1 inside, width 3 gives 1 and 1. Width 0 gives 0 and 0, since
// integer division truncates towards zero.
FrameReach ReachOf(int32_t frameWidth)
{
    const int64_t width = frameWidth;
    return {width / 2, (width - 1) / 2};
}

// Text, no sub-format, 2 decimals, the decimal separator's Windows-1252 code.
uint32_t NewObjectFormat()
{
    const std::string separator = EncodeAnsi(formatSettings().DecimalSeparator);
    // The cast through uint8_t keeps codes above 127 from turning negative and spilling into the
    // higher bits. A comma (0x2C) gives the format 0x22C.
    const uint32_t code = separator.empty() ? 0 : static_cast<uint8_t>(separator[0]);
    return 0x200u + code;
}

std::string_view NamePrefix(std::string_view className)
{
    // "TznSubReportView" has 16 characters, so 9 are taken from position 3: "SubReport". "TznView"
    // has exactly 7 and gives an empty prefix, so its default names are bare numbers. The test
    // also stops the unsigned subtraction from wrapping on shorter names.
    return className.size() > 7 ? className.substr(3, className.size() - 7) : std::string_view();
}

} // namespace

void SetCaptionFont(TFont& font)
{
    font.SetName("Arial");
    font.SetStyle(0);
    font.SetSize(8);
    font.SetColor(clBlack);
}

std::string DefaultViewName(std::string_view className, int64_t number)
{
    return std::string(NamePrefix(className)) + std::to_string(number);
}

std::string FirstFreeViewName(const TznReport* report, std::string_view className, const TznView* exclude)
{
    // Without a page list there is no name index to ask, so the first candidate is taken
    // unchecked.
    if (!report || !report->Pages)
        return DefaultViewName(className, 1);

    const std::string_view prefix = NamePrefix(className);
    // With room for ten digits after the prefix no candidate reaches the length limit, so the
    // index can compare whole names.
    if (AnsiLength(prefix) + 10 <= MaxObjectNameLength)
        return DefaultViewName(className, report->Pages->FirstFreeNameNumber(prefix, exclude));

    // Candidates this long are compared cut to 255 characters, so they may
    // all look alike: try them one by one, at most n + 1 of them for n other
    // objects (one of those is free whenever they differ).
    int64_t others = 0;
    for (const TznPage* page : report->Pages->List)
        for (const TznView* view : page->Objects)
            if (view != exclude)
                ++others;
    const int64_t last = others + 1;
    // With two other objects, 1 and 2 are looked up, and 3 is returned without a search when both
    // are taken.
    for (int64_t n = 1; n < last; ++n)
        if (!FindObjectByName(report, DefaultViewName(className, n), exclude))
            return DefaultViewName(className, n);
    return DefaultViewName(className, last);
}

// 100 gives 112300 / 1088 = 103 remainder 236; twice 236 is below 1088, so 103 stays. 544 gives
// exactly 561.5, and the odd quotient 561 moves to 562.
int32_t ScaleOldCoordinate(int32_t value)
{
    constexpr int64_t numerator = 1123;
    constexpr int64_t denominator = 1088;
    const int64_t product = static_cast<int64_t>(value) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    const int64_t twice = (remainder < 0 ? -remainder : remainder) * 2;
    // The division above truncates towards zero, so rounding must step away from zero: -544 goes
    // from -561 to -562.
    const int64_t away = product < 0 ? -1 : 1;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += away;
    return ClampCoordinate(quotient);
}

TznView::TznView(TznReport* report) : TznView(report, "TznView") {}

TznView::TznView(TznReport* report, std::string_view className)
    : Report(report), Format(NewObjectFormat()), className_(className)
{
    // name_ is written directly, not through SetName: the object is on no page yet, so no index
    // has to follow. className_ is already set here, since members are initialised before the body
    // runs.
    name_ = FirstFreeViewName(Report, className_, this);
}

TznView::~TznView()
{
    // Otherwise the engine would be left holding a pointer to a destroyed object.
    if (CurrentView == this)
        CurrentView = nullptr;
}

void TznView::SetName(std::string name)
{
    // The index needs the old name as well as the new one, so it is told before name_ is
    // overwritten and before `name` is moved from.
    if (page_ && page_->names_)
        page_->names_->Rename(name_, name);
    name_ = std::move(name);
}

bool TznView::IsDataBand() const { return false; }

void TznView::CalcGaps()
{
    // h is the pen's outside reach and q its inside reach. Width 4 gives h = 2 and q = 1, hence
    // GapX 4 and GapY 2. With X = 10, Width = 100 and both side frames on, InnerRect runs from 11
    // to 109.
    const auto [h, q] = ReachOf(FrameWidth);
    GapX = static_cast<int32_t>(h + 2);
    GapY = static_cast<int32_t>(h / 2 + 1);
    InnerRect.Left = (FrameSides & frLeft) ? Add(X, q) : X;
    InnerRect.Top = (FrameSides & frTop) ? Add(Y, q) : Y;
    InnerRect.Right = Add(static_cast<int64_t>(X) + Width + 1, (FrameSides & frRight) ? -h : 0);
    InnerRect.Bottom = Add(static_cast<int64_t>(Y) + Height + 1, (FrameSides & frBottom) ? -h : 0);
}

void TznView::DrawBackground()
{
    if (FirstPass || !Canvas)
        return;
    // In report output an object without a fill colour leaves what lies beneath it visible; in
    // design drawing it is painted white instead.
    if (DocumentMode && FillColor == clNone)
        return;
    Canvas->Brush().SetColor(FillColor == clNone ? clWhite : FillColor);
    if (DocumentMode)
        Canvas->FillRect(Rect(X, Y, Add(X, Width), Add(Y, Height)));
    else
        Canvas->FillRect(InnerRect);
}

void TznView::DrawFrame()
{
    if (FirstPass || !Canvas)
        return;
    // Drops bits above the four side flags, so that the comparisons with 0 and frAllSides below
    // are exact.
    const uint16_t sides = FrameSides & frAllSides;
    if (DocumentMode && sides == 0)
        return;

    TCanvas& c = *Canvas;
    c.Pen().SetWidth(FrameWidth);
    c.Pen().SetColor(FrameColor);
    c.Pen().SetStyle(TPenStyle::psSolid);
    // Rectangle would otherwise fill its inside and cover the background already drawn.
    c.Brush().SetStyle(TBrushStyle::bsClear);

    // In 64 bits: coordinates from a damaged file may be near the limits.
    const int64_t x = X;
    const int64_t y = Y;
    const int64_t right = x + Width;
    const int64_t bottom = y + Height;
    // Clamping happens only here, at the canvas calls, so offsets such as right - 4 are computed
    // on exact values.
    auto line = [&c](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        c.MoveTo(ClampCoordinate(x1), ClampCoordinate(y1));
        c.LineTo(ClampCoordinate(x2), ClampCoordinate(y2));
    };

    if (sides == 0) {
        // Design drawing: corner marks show where an unframed object lies.
        c.Pen().SetColor(clBlack);
        // Replaces the object's own frame width set above, so the marks look the same for every
        // unframed object.
        c.Pen().SetWidth(1);
        line(x, y + 3, x, y);
        line(x, y, x + 4, y);
        line(x, bottom - 4, x, bottom - 1);
        line(x, bottom - 1, x + 4, bottom - 1);
        line(right - 4, y, right - 1, y);
        line(right - 1, y, right - 1, y + 4);
        line(right - 4, bottom - 1, right - 1, bottom - 1);
        line(right - 1, bottom - 1, right - 1, bottom - 5);
        return;
    }
    if (sides == frAllSides) {
        c.Rectangle(X, Y, ClampCoordinate(right + 1), ClampCoordinate(bottom + 1));
        return;
    }
    if (sides & frRight)
        line(right, y, right, bottom);
    if (sides & frLeft)
        line(x, y, x, bottom);
    if (sides & frBottom)
        line(x, bottom, right, bottom);
    if (sides & frTop)
        line(x, y, right, y);
}

void TznView::Assign(const TznView& source)
{
    // Copying an object onto itself would lose its text, because Memo is cleared before the source
    // lines are read.
    if (&source == this)
        return;
    // Only stored data is copied. Run-time state such as Band, Canvas, InnerRect, DisplayLines and
    // the design coordinates stays as it is in the target.
    ObjectType = source.ObjectType;
    Pending = source.Pending;
    X = source.X;
    Y = source.Y;
    Width = source.Width;
    Height = source.Height;
    Flags = source.Flags;
    FrameSides = source.FrameSides;
    FrameWidth = source.FrameWidth;
    FrameColor = source.FrameColor;
    FrameStyle = source.FrameStyle;
    FillColor = source.FillColor;
    Format = source.Format;
    FormatString = source.FormatString;
    Memo.Clear();
    for (int i = 0; i < source.Memo.Count(); ++i)
        Memo.Add(source.Memo.Strings(i));
    Visible = source.Visible;
    // When another object already has the source's name, the target keeps its own, so names stay
    // unique. `this` is left out of the search, since its own name is no conflict.
    if (!FindObjectByName(Report, source.Name, this))
        SetName(source.Name);
}

void TznView::Draw(TCanvas& /*canvas*/) { throw Exception("Abstract Error"); }

void TznView::LoadFromStream(TStream& stream)
{
    // Fields the stream cannot deliver keep their values.
    stream.ReadI32(X);
    stream.ReadI32(Y);
    stream.ReadI32(Width);
    stream.ReadI32(Height);
    stream.ReadU16(Flags);
    stream.ReadU16(FrameSides);
    stream.ReadI32(FrameWidth);
    stream.ReadI32(FrameColor);
    stream.ReadU16(FrameStyle);
    stream.ReadI32(FillColor);
    stream.ReadU32(Format);
    FormatString = ReadOneLineBlock(stream);
    ReadMemoBlock(stream, Memo);

    // Older records end after the memo: Visible and the name then keep the values they had before
    // loading.
    if (FileVersion >= FirstVersionWithName) {
        uint8_t visible = 0;
        if (stream.ReadU8(visible))
            Visible = visible != 0;
        std::string name;
        if (stream.ReadShortString(name))
            SetName(std::move(name));
    }
    // Runs after all fields are read, and touches only position and size; FrameWidth stays as
    // stored. A version 23 record passes both version tests: it carries a name and still needs
    // scaling.
    if (FileVersion < FirstUnscaledVersion) {
        X = ScaleOldCoordinate(X);
        Y = ScaleOldCoordinate(Y);
        Width = ScaleOldCoordinate(Width);
        Height = ScaleOldCoordinate(Height);
    }
}

void TznView::SaveToStream(TStream& stream)
{
    // Refused before the first byte, so no half record is written.
    if (Memo.Count() > MaxMemoLines)
        throw Exception("Il blocco di testo ha più di 65535 righe e non può essere salvato");
    // The order must match LoadFromStream field by field. The visible byte and the name are
    // written whatever FileVersion says, and coordinates go out unscaled, so the record reads back
    // unchanged only as version 24 or later.
    stream.WriteI32(X);
    stream.WriteI32(Y);
    stream.WriteI32(Width);
    stream.WriteI32(Height);
    stream.WriteU16(Flags);
    stream.WriteU16(FrameSides);
    stream.WriteI32(FrameWidth);
    stream.WriteI32(FrameColor);
    stream.WriteU16(FrameStyle);
    stream.WriteI32(FillColor);
    stream.WriteU32(Format);
    WriteOneLineBlock(stream, FormatString);
    WriteMemoBlock(stream, Memo);
    stream.WriteU8(Visible ? 1 : 0);
    stream.WriteShortString(Name);
}

void TznView::LoadFromBlob(TField& /*field*/) {}

TRect TznView::GetClipRgn(bool grow) const
{
    // The reaches are applied the opposite way to CalcGaps, growing the box instead of shrinking
    // it. With X = 10, Width = 100, FrameWidth 4 and all sides on, the region runs from 8 to 112.
    const auto [outside, inside] = ReachOf(FrameWidth);
    TRect r;
    r.Left = (FrameSides & frLeft) ? Add(X, -outside) : X;
    r.Top = (FrameSides & frTop) ? Add(Y, -outside) : Y;
    r.Right = Add(static_cast<int64_t>(X) + Width + 1, (FrameSides & frRight) ? inside : 0);
    r.Bottom = Add(static_cast<int64_t>(Y) + Height + 1, (FrameSides & frBottom) ? inside : 0);
    if (grow) {
        r.Left = Add(r.Left, -10);
        r.Top = Add(r.Top, -10);
        r.Right = Add(r.Right, 10);
        r.Bottom = Add(r.Bottom, 10);
    }
    return r;
}

void TznView::BeginDraw(TCanvas& canvas)
{
    // The canvas is only referenced, not owned, so it must outlive every painting step that
    // follows.
    Canvas = &canvas;
    CurrentView = this;
}

void TznView::DrawHiddenCross()
{
    // Neither FirstPass nor DocumentMode is tested here, so the caller decides when a cross is
    // wanted.
    if (!Canvas)
        return;
    TCanvas& c = *Canvas;
    c.Pen().SetColor(clRed);
    c.Pen().SetWidth(2);
    const int32_t right = Add(X, Width);
    const int32_t bottom = Add(Y, Height);
    c.MoveTo(X, Y);
    c.LineTo(right, bottom);
    c.MoveTo(right, Y);
    c.LineTo(X, bottom);
}

TznSubReportView::TznSubReportView(TznReport* report) : TznView(report, "TznSubReportView")
{
    // Set after the base constructor has run, replacing the okMemo default.
    ObjectType = okSubReport;
}

void TznSubReportView::Assign(const TznView& source) { AssignSubReport(*this, source); }

void TznSubReportView::Draw(TCanvas& canvas) { DrawSubReport(*this, canvas); }

void TznSubReportView::LoadFromStream(TStream& stream) { LoadSubReportFromStream(*this, stream); }

void TznSubReportView::SaveToStream(TStream& stream) { SaveSubReportToStream(*this, stream); }

TznSubReportView::~TznSubReportView()
{
    // A nonzero Deleting means the page is already being removed, and deleting it again from here
    // would remove it twice.
    if (Deleting)
        return;
    // Set before DeletePage, so that code reached from the deletion can see this object is already
    // going.
    Deleting = 1;
    // A damaged file may name a page that does not exist.
    if (Report && Report->Pages && SubPage >= 0 && SubPage < Report->Pages->Count())
        Report->Pages->DeletePage(SubPage);
}

} // namespace zn
