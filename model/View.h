#pragma once
// Report objects placed on template pages: the common base with the data
// every object has, its default name, the common part of the object record
// of the report file, and the drawing steps every object shares.
//
// Units: every position and size is in page pixels (96 per inch).
//
// Drawing situations, told apart by the engine flags: design drawing
// (DocumentMode off), report output (DocumentMode on) and the first pass of
// a two-pass build (FirstPass on: objects are measured, nothing is painted).
//
// A derived class passes its own class name to the protected constructor;
// the default name is that name without its first three and last four
// characters ("TznMemoView" gives "Memo") followed by the first free number.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Kinds.h"
#include "platform/GraphicsTypes.h"
#include "platform/StringList.h"

namespace zn {

class TCanvas;
class TField;
class TFont;
class TStream;
class TznBand;
class TznPage;
class TznPages;
class TznReport;

// Frame sides (FrameSides). A band object keeps its band kind in the low
// byte of FrameSides instead.
enum : uint16_t {
    frRight = 1,
    frBottom = 2,
    frLeft = 4,
    frTop = 8,
    frAllSides = frRight | frBottom | frLeft | frTop,
};

// A page coordinate from a 64-bit sum of coordinates, kept within the
// 32-bit range (positions and sizes read from a damaged file may be huge).
constexpr int32_t ClampCoordinate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Position and size kept by the page-building engine before a band is split.
struct TViewBox {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

class TznView {
public:
    // Create: the defaults below and the first free default name in
    // `report` (may be null: then the first candidate, "1" for this class).
    explicit TznView(TznReport* report);
    // Clears CurrentView when it is this object.
    virtual ~TznView();
    TznView(const TznView&) = delete;
    TznView& operator=(const TznView&) = delete;

    // The class name the object was created as ("TznMemoView", ...).
    const std::string& ClassName() const { return className_; }

    // Virtual operations, in this fixed order; later classes append theirs.
    virtual bool IsDataBand() const;                  // false
    virtual void CalcGaps();                          // GapX, GapY, InnerRect
    virtual void DrawBackground();                    // on Canvas
    virtual void DrawFrame();                         // on Canvas
    // Copies the stored fields; the source's name only when no other object
    // of the report has it.
    virtual void Assign(const TznView& source);
    // Every concrete class supplies it, starting with BeginDraw; this one
    // raises zn::Exception "Abstract Error".
    virtual void Draw(TCanvas& canvas);
    // The common part of the object record; subclasses read and write their
    // own fields after it.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);
    virtual void LoadFromBlob(TField& field);         // does nothing
    // The object with its frame; with grow, 10 pixels more on every side.
    virtual TRect GetClipRgn(bool grow) const;

    // Sets Canvas and makes the object the engine's CurrentView, so that
    // what a draw evaluates refers to it.
    void BeginDraw(TCanvas& canvas);

    // The red cross over a hidden object in design drawing: corner to
    // corner, pen width 2, on Canvas.
    void DrawHiddenCross();

    // Renames the object; the name index of the report whose page holds
    // the object follows.
    void SetName(std::string name);

    // Fields, in declaration order.
    // Unique among the report's objects, ASCII case ignored; at most 255
    // characters. Read-only: SetName writes it.
    const std::string& Name = name_;
    TznReport* Report;             // may be null
    TznBand* Band = nullptr;       // run-time band holding the object; only while a build runs
    TCanvas* Canvas = nullptr;     // canvas of the current drawing, set by BeginDraw
    TRect InnerRect;               // inside the frame sides, set by CalcGaps
    int32_t GapX = 0;              // text gaps inside the frame, set by CalcGaps
    int32_t GapY = 0;
    TStringList DisplayLines;      // lines as displayed (text objects: expanded and laid out)
    int32_t DesignX = 0;           // X, Y, Height, Width kept while a build arranges bands
    int32_t DesignY = 0;
    int32_t DesignHeight = -1;
    int32_t DesignWidth = 0;
    int32_t StretchSavedY = 0;     // y kept while a band is stretched
    uint8_t ParentBandKind = 0;    // TBandKind of the band the object lies in, set by a build
    uint16_t FrameSides = 0;       // frRight | frBottom | frLeft | frTop; band objects: band kind
    uint8_t ObjectType = okMemo;   // TObjectKind, set by each constructor
    uint8_t Pending = 0;           // still to be placed in a band or drawn
    TViewBox SplitSaved;           // kept before a band is split across pages
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Flags = 0;            // per class: text mfStretched 1, mfWordWrap 2, mfAutoWidth 4; bands: band flags; pictures pfStretched 1, pfCentered 2, pfKeepAspect 4
    int32_t FrameWidth = 1;        // frame pen width
    TColor FrameColor = clBlack;
    uint16_t FrameStyle = 0;       // kept, copied and stored; never used in drawing
    TColor FillColor = clNone;     // clNone: no background
    uint32_t Format;               // TDisplayFormat: text, 2 decimals, the decimal separator; band objects 0
    std::string FormatString;      // used with Format; band objects: data source name or group condition
    TStringList Memo;              // text lines as the report file stores them
    bool Visible = true;

protected:
    // For derived classes: `className` gives the default name.
    TznView(TznReport* report, std::string_view className);

private:
    friend class TznPage;
    friend class TznPages;

    std::string className_;
    std::string name_;
    TznPage* page_ = nullptr; // the page whose object list holds the object
};

// Shows another template page in its place.
class TznSubReportView : public TznView {
public:
    explicit TznSubReportView(TznReport* report);
    // Deletes the page it shows, unless that page is already going.
    ~TznSubReportView() override;

    // The sub-report object's own operations (SubReportView.h).
    void Assign(const TznView& source) override;
    void Draw(TCanvas& canvas) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    uint8_t Deleting = 0;
    int32_t SubPage = 0;        // index (from 0) of the page shown
};

// The font of the captions that objects write in their boxes ("[Immagine]",
// the sub-report and band captions): Arial, 8 points, no style, black.
void SetCaptionFont(TFont& font);

// Name candidate `number` for objects of `className`: the class name without
// its first three and last four characters, and the decimal number.
std::string DefaultViewName(std::string_view className, int64_t number);

// The first default name of `className` that no object of `report` other
// than `exclude` has (ASCII case ignored); the first candidate without a
// report. The report's name index answers, so the cost does not grow with
// the number of objects.
std::string FirstFreeViewName(const TznReport* report, std::string_view className, const TznView* exclude);

// Coordinates of files before version 24: value × 1123 / 1088, rounded to
// the nearest integer with halves to even, computed exactly in 64 bits and
// kept within the 32-bit range.
int32_t ScaleOldCoordinate(int32_t value);

} // namespace zn
