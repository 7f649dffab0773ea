#pragma once
// What the run-time band tests share: a report in report output on one
// template page with its 22 bands, the 10-pixel test font, prepared pages
// recorded as real EMF (a new one at each new page), a stand-in for the
// page builder's new page, and the texts of the recorded pages read back
// through the record walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RecordedPageSupport.h"
#include "build/Band.h"
#include "build/BandCounters.h"
#include "build/BandEngine.h"
#include "model/BandView.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/EmfRecorder.h"
#include "platform/EmfRecords.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "platform/UnicodeText.h"

namespace zn::bandtest {

// Every character of "ZnFixed" is 10 pixels wide; at 10 points text lines
// are 15 pixels apart and start 1 pixel below the object's top, 2 pixels
// right of its left edge.
inline constexpr const char* FixedFont = "ZnFixed";

inline constexpr int32_t TopY = 40;   // page pixels
inline constexpr int32_t LeftX = 40;

using recordedpage::Text;

// An object that draws its box as one rectangle record, and records where.
class ProbeView : public TznView {
public:
    explicit ProbeView(TznReport* report) : TznView(report, "TznProbeView") { ObjectType = okPicture; }
    void Draw(TCanvas& canvas) override
    {
        BeginDraw(canvas);
        if (DocumentMode && !Visible)
            return;
        canvas.Rectangle(X, Y, X + Width, Y + Height);
    }
};

class BandFixture : public ::testing::Test {
protected:
    BandFixture()
    {
        current_ = this;
        savedSeams_ = {EngineHooks.BandKindOf, BandDataSource, MemoBandReaders, BandCounters};
        InstallBandModule();
        savedEngine_ = BandEngine;
        BandEngine = TBandEngine{};
        BandEngine.StartNewPage = &NewPageStandIn;
        FontMetricsRegistry::installTestFont(FixedFont);

        form = new TDataModule();
        form->SetName("Form1");
        report = new TznReport(form);
        page = report->Pages->Items(0);
        page->MarginTop = TopY;
        page->MarginLeft = LeftX;
        page->ColumnCount = 1;
        SetBottom(1000);

        DocumentMode = 1;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        TemplatePageNo = 1;
        CurrentReport = report;
        BuildingReport = report;
        CurrentPage = page;
        CurrentBand = nullptr;
        CurrentView = nullptr;

        for (int kind = 0; kind < BandKindCount; ++kind)
            page->Bands[static_cast<size_t>(kind)] = new TznBand(static_cast<uint8_t>(kind), page);

        TznPageBuild& build = PageBuild(*page);
        build = TznPageBuild{};
        build.BottomLimit = PageBottomY(*page);
        build.CurY = TopY;
        build.CurX = LeftX;
        OpenPage();
    }

    ~BandFixture() override
    {
        for (TznBand*& band : page->Bands) {
            delete band;
            band = nullptr;
        }
        ForgetPageBuild(page);
        PageCanvas = nullptr;
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        BuildingReport = nullptr;
        objects_.clear();
        delete form; // and the report and data sets it owns
        CurrentReport = nullptr;
        DocumentMode = 0;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        FontMetricsRegistry::removeTestFont(FixedFont);
        BandEngine = savedEngine_;
        EngineHooks.BandKindOf = savedSeams_.kindOf;
        BandDataSource = savedSeams_.dataSource;
        MemoBandReaders = savedSeams_.readers;
        BandCounters = savedSeams_.counters;
        current_ = nullptr;
    }

    TznPageBuild& Build() { return PageBuild(*page); }
    TznBand& Band(uint8_t kind) { return *page->Bands[kind]; }

    // The page's bottom edge (and the bottom limit) at y.
    void SetBottom(int32_t y)
    {
        page->MarginBottom = page->Metrics.Height - y;
        PageBuild(*page).BottomLimit = PageBottomY(*page);
    }

    // Gives the band of `kind` a band object at design top y.
    TznBandView& GiveView(uint8_t kind, int32_t y, int32_t height)
    {
        auto view = std::make_unique<TznBandView>(report);
        view->FrameSides = kind;
        view->SetName("Band" + std::to_string(objects_.size() + 1));
        view->Y = y;
        view->Height = height;
        TznBand& band = Band(kind);
        band.View = view.get();
        band.Y = y;
        band.Height = height;
        TznBandView& result = *view;
        objects_.push_back(std::move(view));
        return result;
    }

    // A text object of the band at band-relative (x, y), in the test font.
    TznMemoView& AddMemo(TznBand& band, int32_t x, int32_t y, int32_t width, int32_t height,
                         std::vector<std::string> lines, const std::string& name = "")
    {
        auto memo = std::make_unique<TznMemoView>(report);
        memo->Font.SetName(FixedFont);
        for (const std::string& line : lines)
            memo->Memo.Add(line);
        TznMemoView& result = *memo;
        Join(band, std::move(memo), x, y, width, height, name);
        return result;
    }

    ProbeView& AddProbe(TznBand& band, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        auto probe = std::make_unique<ProbeView>(report);
        ProbeView& result = *probe;
        Join(band, std::move(probe), x, y, width, height, "");
        return result;
    }

    // Numbered lines "L1" ... "Ln".
    static std::vector<std::string> Lines(int count)
    {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("L" + std::to_string(i));
        return lines;
    }

    // A fresh prepared page becomes the one being filled.
    void OpenPage()
    {
        auto metafile = std::make_unique<TMetafile>();
        metafile->SetWidth(794);
        metafile->SetHeight(1123);
        auto canvas = std::make_unique<TMetafileCanvas>(*metafile);
        PageCanvas = canvas.get();
        metafiles_.push_back(std::move(metafile));
        canvases_.push_back(std::move(canvas));
    }

    int PageCount() const { return static_cast<int>(metafiles_.size()); }

    // The texts of prepared page `index`, in drawing order. Closes every
    // page: nothing can be drawn afterwards.
    std::vector<Text> Texts(int index)
    {
        ClosePages();
        return recordedpage::TextsOf(metafiles_[static_cast<size_t>(index)]->Bytes());
    }

    // The rectangles (left, top, right, bottom) of prepared page `index`.
    std::vector<TRect> Rectangles(int index)
    {
        ClosePages();
        return recordedpage::RectanglesOf(metafiles_[static_cast<size_t>(index)]->Bytes());
    }

    // Recorded drawing records (text, lines, rectangles, fills) of page `index`.
    int DrawingRecords(int index)
    {
        ClosePages();
        int count = 0;
        emf::Enumerate(metafiles_[static_cast<size_t>(index)]->Bytes(), [&](const emf::Record& r, const emf::DcState&) {
            if (r.type == emf::EMR_EXTTEXTOUTW || r.type == emf::EMR_EXTTEXTOUTA || r.type == emf::EMR_LINETO ||
                r.type == emf::EMR_RECTANGLE || r.type == emf::EMR_BITBLT)
                ++count;
            return true;
        });
        return count;
    }

    void ClosePages()
    {
        for (auto& canvas : canvases_)
            if (canvas && !canvas->Closed())
                canvas->Close();
        PageCanvas = nullptr;
    }

    TDataModule* form = nullptr; // owns the report and the data sets of a test
    TznReport* report = nullptr;
    TznPage* page = nullptr;
    int newPages = 0;            // calls of the page builder's new page

private:
    void Join(TznBand& band, std::unique_ptr<TznView> view, int32_t x, int32_t y, int32_t width, int32_t height,
              const std::string& name)
    {
        if (!name.empty())
            view->SetName(name);
        view->X = x;
        view->Y = y;
        view->Width = width;
        view->Height = height;
        view->DesignX = x;
        view->DesignY = y;
        view->DesignWidth = width;
        view->DesignHeight = height;
        view->ParentBandKind = band.BandKind;
        view->Band = &band;
        band.Objects.push_back(view.get());
        objects_.push_back(std::move(view));
    }

    // The page builder's new page as far as the bands see it: the column
    // footer and page footer close the page being left, then a new page
    // with overlay, page header and column header, y at the top.
    static void NewPageStandIn(TznPage& p)
    {
        BandFixture& f = *current_;
        ++f.newPages;
        TznPageBuild& build = PageBuild(p);
        EmitBand(p, p.Bands[bkColumnFooter]);
        build.CurColumn = 0;
        build.CurX = PageLeftX(p);
        EmitBand(p, p.Bands[bkPageFooter]);
        build.BottomLimit = PageBottomY(p);
        f.OpenPage();
        EmitBand(p, p.Bands[bkOverlay]);
        build.CurY = PageTopY(p);
        EmitBand(p, p.Bands[bkPageHeader]);
        EmitBand(p, p.Bands[bkColumnHeader]);
    }

    inline static BandFixture* current_ = nullptr;

    EngineScope engine_;
    TBandEngine savedEngine_;
    struct {
        TBandKind (*kindOf)(const TznBand*) = nullptr;
        TznDataset* (*dataSource)(const TznBand&) = nullptr;
        TMemoBandReaders readers;
        TBandCounters counters;
    } savedSeams_;
    std::vector<std::unique_ptr<TznView>> objects_;
    std::vector<std::unique_ptr<TMetafile>> metafiles_;
    std::vector<std::unique_ptr<TMetafileCanvas>> canvases_;
};

} // namespace zn::bandtest
