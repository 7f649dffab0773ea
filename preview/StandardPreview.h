#pragma once
// The preview window: the prepared pages of its report one below the other,
// or two side by side, on a page panel, with the tool bar ("&Apri",
// "Sal&va", "&Stampa", "&Trova", "Sc&hermo", "&Chiudi" and the zoom box),
// the bottom bar with the zoom-mode and navigation buttons and the page
// label, both scroll bars, keys, the mouse wheel, full screen and the popup
// menu. The page layout, the zoom and the navigation are in
// StandardPreviewZoom.cpp, the page rendering in PageRendering.cpp.
//
// The file commands (Open, Save, Print) and the search (Find, the
// text-record test) belong to their own modules; until those are there
// their controls do nothing.
#include <QRect>

#include <cstdint>
#include <string>

#include "platform/EmfRecords.h"
#include "preview/Preview.h"
#include "preview/PreviewKeys.h"
#include "preview/PreviewLayout.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;

namespace zn {

class TClickPanel;
class TPaintBox;
class TPaintPanel;
class TSpeedButton;

// The settings of a common file dialog, for the file commands.
struct TFileDialogSettings {
    std::string Title;
    std::string Filter;      // "Description|mask|Description|mask"
    std::string DefaultExt;
    int FilterIndex = 1;
};

// The settings of the print dialog, for the print command.
struct TPrintDialogSettings {
    bool AllowPageNumbers = true;
    bool Warning = true;
    int32_t MinPage = 0;
    int32_t MaxPage = 0;
    int32_t FromPage = 0;
    int32_t ToPage = 0;
    int32_t Copies = 1;
    bool Collate = false;
};

class TStandardPreview : public TznPreview {
public:
    explicit TStandardPreview(TComponent* owner = nullptr);
    ~TStandardPreview() override;

    // The registered class of preview windows.
    static TznPreview* CreateInstance(TComponent* owner);

    // Plays page pageIndex record by record: on the page panel records
    // outside the area being painted are skipped and the found text blinks
    // inverted; in search mode the text records go to the search.
    void DrawPage(QPainter& dc, int32_t pageIndex, const TRect& rect) override;

    // File commands and search (their own modules).
    virtual void Open();
    virtual void Save();
    virtual void Print();
    virtual void Find();
    // Navigation and zoom modes.
    virtual void First();
    virtual void Last();
    virtual void Next();
    virtual void Prev();
    virtual void PageWidth();
    virtual void OnePage();
    virtual void TwoPages();

    // The search's test of one text record (record of page pageIndex, the
    // page's scales and the width of the current pen), called in search
    // mode: true accepts the match and ends the walk of the page.
    virtual bool TextRecordAccepted(const emf::Record& record, int32_t pageIndex, double xScale, double yScale,
                                    int32_t penWidth);

    // Zoom, layout and navigation.
    void ShowPage(int32_t n);
    void SetZoom(double newZoom);
    void ApplyZoomText();
    void ApplyZoomMode();
    TPoint GetPageOrigin(int32_t pageIndex) const;
    void ZoomMenuClick(QAction* item);
    void WMUpdateZoom();
    void SetSmallChange(int32_t step);
    void SetLargeChange(int32_t step);
    // The layout of the prepared pages as the panel stands now.
    TPageLayout Layout() const;
    int32_t PageCount() const;

    void SetFullScreen(bool on);
    void SetToolbarVisible(bool on);

    // Published handlers.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void FormKeyDown(uint16_t& key, TShiftState shift);
    void FormKeyPress(char16_t& key);
    void VScrollChange();
    void HScrollChange();
    void ZoomBtnClick();
    void ZoomBtnKeyDown(uint16_t& key, TShiftState shift);
    void ZoomBtnKeyPress(char16_t& key);
    void PaintPagePaint();
    void ScreenBtnClick();
    void CloseBtnClick();
    void TimerTimer();
    void OpenBtnClick() { Open(); }
    void SaveBtnClick() { Save(); }
    void PrintBtnClick() { Print(); }
    void FindBtnClick() { Find(); }
    void FirstBtnClick() { First(); }
    void LastBtnClick() { Last(); }
    void PrevBtnClick() { Prev(); }
    void NextBtnClick() { Next(); }
    void OnePageBtnClick() { OnePage(); }
    void TwoPageBtnClick() { TwoPages(); }
    void WdtPageBtnClick() { PageWidth(); }

    // The zoom box holds the keyboard focus (the window's active control).
    bool ZoomBtnActive() const;
    std::string ZoomBoxText() const;
    void SetZoomBoxText(const std::string& text);

    // Components.
    TClickPanel* StatusBar = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QComboBox* ZoomBtn = nullptr;
    TClickPanel* Panel0 = nullptr;
    TClickPanel* Panel1 = nullptr;
    TClickPanel* Panel2 = nullptr;
    TSpeedButton* OpenBtn = nullptr;
    TSpeedButton* SaveBtn = nullptr;
    TSpeedButton* PrintBtn = nullptr;
    TSpeedButton* FindBtn = nullptr;
    TSpeedButton* ScreenBtn = nullptr;
    TSpeedButton* CloseBtn = nullptr;
    QFrame* VPanel = nullptr;
    QScrollBar* VScroll = nullptr;
    QFrame* BPanel = nullptr;
    QFrame* LeftPanel = nullptr;
    TSpeedButton* FullScrBtn = nullptr;
    TSpeedButton* OnePageBtn = nullptr;
    TSpeedButton* TwoPageBtn = nullptr;
    TSpeedButton* WdtPageBtn = nullptr;
    QFrame* RightPanel = nullptr;
    QFrame* CenterPanel = nullptr;
    QFrame* LeftBtnPanel = nullptr;
    TSpeedButton* FirstBtn = nullptr;
    TSpeedButton* PrevBtn = nullptr;
    QFrame* RightBtnPanel = nullptr;
    TSpeedButton* NextBtn = nullptr;
    TSpeedButton* LastBtn = nullptr;
    QLabel* LabelPage = nullptr;
    QFrame* HPanel = nullptr;
    QScrollBar* HScroll = nullptr;
    TClickPanel* SpacePanel = nullptr;
    TClickPanel* PagePanel = nullptr;
    TPaintBox* PaintPage = nullptr;
    TFileDialogSettings OpenDialog;
    TFileDialogSettings SaveDialog;
    TPrintDialogSettings PrintDialog;
    QTimer* Timer = nullptr;
    QMenu* PopupMenu = nullptr;
    TPaintPanel* PaintPanel = nullptr;

    // Fields.
    int32_t ShownPage = 0;      // number (from 1) of the page at the top of the view
    double Zoom = 0;            // percent; 100 shows 794/2100 screen pixels per tenth of a millimetre
    uint8_t ZoomMode = zmPercent;
    double PrevZoom = 0;        // zoom and mode of the last full repaint
    uint8_t PrevZoomMode = 0;
    bool Resized = false;
    int32_t LastVScrollPos = 0; // scroll positions already applied to the panel
    int32_t LastHScrollPos = 0;
    int32_t MaxPageWidth = 0;   // widest and tallest prepared page at 100 %, screen pixels
    int32_t MaxPageHeight = 0;
    bool FullScreen = false;
    Qt::WindowStates SavedWindowState = Qt::WindowNoState;
    int32_t SmallChange = 0;    // scroll steps of both scroll bars, pixels
    int32_t LargeChange = 0;

    // Search and highlight state.
    bool SearchMode = false;    // a search walks the pages
    bool Found = false;         // a match is known and blinks
    std::string SearchText;
    bool SearchCase = false;
    bool SearchPartOfWord = false;
    bool SearchNext = false;
    bool SearchPrevious = false;
    bool SearchFromCurrentPage = false;
    int32_t MatchCount = 0;
    int32_t LastMatch = 0;
    int32_t FoundPage = 0;      // page index (from 0) of the match
    int32_t FoundRecord = 0;    // record number of the match
    TRect FoundRect;            // the match relative to its page's corner, screen pixels at the zoom
    int32_t BlinkCount = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateComponents();
    void BuildPopupMenu();
    void AlignControls();
    // The keys of the zoom box: the window's, then the box's own.
    bool ZoomBoxKey(QKeyEvent& event);
    void PostUpdateZoom();
    // Sizes the full-screen page label's box for its text.
    void FitPagePanel();
    void DrawFullScreenLabel(QPainter& painter);

    int wheelRemainder_ = 0;
};

} // namespace zn
