#pragma once
// What the band-arranging and page-building tests share: a report on a form
// with template pages whose band objects and report objects are placed as a
// report file places them (absolute design positions, owned by the page),
// in-memory data sets behind data sources, the 10-pixel test font, a build
// driven as the preparation drives it, and the texts of the prepared pages
// read back through the record walk.
//
// Page geometry used throughout (page pixels): top 40, left 40, right 740,
// bottom 400 (370 with a 30-pixel page footer band that holds objects).
// A text object at (x, y) in the test font writes its first line at
// (x + 2, y + 1): characters are 10 pixels wide, lines 15 pixels apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "RecordedPageSupport.h"
#include "build/Arrange.h"
#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BandEngine.h"
#include "build/EMFPages.h"
#include "build/PageBuilder.h"
#include "build/PageRun.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/View.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/EmfRecords.h"
#include "platform/Exception.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "platform/UnicodeText.h"

namespace zn::pagetest {

inline constexpr const char* FixedFont = "ZnFixed";

inline constexpr int32_t TopY = 40;
inline constexpr int32_t LeftX = 40;
inline constexpr int32_t RightX = 740;
inline constexpr int32_t BottomY = 400;

using recordedpage::Text;

using Texts = std::vector<Text>;

class PageBuildFixture : public ::testing::Test {
protected:
    PageBuildFixture()
    {
        savedEngine_ = BandEngine;
        InstallBandModule();
        InstallBandAggregates();
        InstallPageBuilder();
        FontMetricsRegistry::installTestFont(FixedFont);

        form = new TDataModule();
        form->SetName("Form1");
        report = new TznReport(form);
        report->ShowProgress = false;
        page = report->Pages->Items(0);
        Shape(*page);
        CurrentReport = report;
    }

    ~PageBuildFixture() override
    {
        for (int i = 0; i < report->Pages->Count(); ++i) {
            TznPage* p = report->Pages->Items(i);
            for (TznBand*& band : p->Bands) {
                delete band;
                band = nullptr;
            }
            ForgetPageBuild(p);
            ForgetPageRun(p);
        }
        report->EMFPages->Clear();
        PageCanvas = nullptr;
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        BuildingReport = nullptr;
        delete form; // the report, its pages and the data sets
        CurrentReport = nullptr;
        DocumentMode = 0;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        AppendActive = 0;
        PageFooterPending = 0;
        FontMetricsRegistry::removeTestFont(FixedFont);
        BandEngine = savedEngine_;
    }

    // The test geometry on a template page.
    static void Shape(TznPage& p)
    {
        p.MarginTop = TopY;
        p.MarginLeft = LeftX;
        p.MarginRight = p.Metrics.Width - RightX;
        p.MarginBottom = p.Metrics.Height - BottomY;
        p.ColumnCount = 1;
    }

    TznPage* AddPage()
    {
        TznPage* p = report->Pages->AddPage();
        Shape(*p);
        return p;
    }

    // A band object of `kind` across the page at design top y; FormatString
    // names the data source of a data band or holds a group condition.
    TznBandView& AddBand(uint8_t kind, int32_t y, int32_t height, const std::string& formatString = "",
                         TznPage* on = nullptr)
    {
        auto* view = new TznBandView(report);
        view->FrameSides = kind;
        view->X = 0;
        view->Y = y;
        view->Width = 794;
        view->Height = height;
        view->FormatString = formatString;
        (on ? on : page)->AddObject(view);
        return *view;
    }

    // A text object in the test font at design position (x, y).
    TznMemoView& AddText(int32_t x, int32_t y, int32_t width, int32_t height, const std::vector<std::string>& lines,
                         TznPage* on = nullptr)
    {
        auto* memo = new TznMemoView(report);
        memo->Font.SetName(FixedFont);
        memo->X = x;
        memo->Y = y;
        memo->Width = width;
        memo->Height = height;
        for (const std::string& line : lines)
            memo->Memo.Add(line);
        (on ? on : page)->AddObject(memo);
        return *memo;
    }

    // An in-memory data set on the form with integer field N and text field
    // G, and a data source "<name>Source" over it.
    TznDBDataSet* AddSource(const std::string& name, const std::vector<std::pair<int, std::string>>& records)
    {
        auto* data = new TMemDataSet(form);
        data->SetName(name);
        data->AddField("N", ftInteger);
        data->AddField("G", ftString);
        for (const auto& [n, g] : records)
            data->AppendRecord({n, g});
        auto* source = new TznDBDataSet(form);
        source->SetName(name + "Source");
        source->SetDataSet(data);
        return source;
    }

    // Records 1 to count, all in group "A".
    static std::vector<std::pair<int, std::string>> Numbers(int count)
    {
        std::vector<std::pair<int, std::string>> records;
        for (int i = 1; i <= count; ++i)
            records.emplace_back(i, "A");
        return records;
    }

    // A build pass as the preparation runs it: every page begun, every page
    // that is not a sub-report page built, the open prepared page handed
    // over to a page that continues it, the begun pages ended in reverse
    // order and every page closed.
    void BuildReport()
    {
        DocumentMode = 1;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        CurrentReport = report;
        BuildingReport = report;
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        PreparedPageNo = 0;
        AppendActive = 0;
        report->Terminated = 0;
        report->EMFPages->Clear();

        const int count = report->Pages->Count();
        for (int i = 0; i < count; ++i)
            PageBuild(*report->Pages->Items(i)).IsSubReportPage = 0;
        int begun = -1;
        for (int i = 0; i < count && !BuildFailed; ++i) {
            TemplatePageNo = i + 1;
            begun = i;
            BeginBuild(*report->Pages->Items(i));
        }
        if (!BuildFailed) {
            for (int i = 0; i < count; ++i) {
                TznPage* p = report->Pages->Items(i);
                if (PageBuild(*p).IsSubReportPage)
                    continue;
                PageRun(*p).Recording = 0;
                TemplatePageNo = i + 1;
                try {
                    BuildPage(*p);
                } catch (const Exception& e) {
                    SetBuildError("Errore. " + e.message());
                }
                AppendActive = 0;
                if (PreparedPageNo > 0) {
                    --PreparedPageNo;
                    if (i < count - 1 && report->Pages->Items(i + 1)->AppendToPrevious) {
                        AppendActive = 1;
                    } else {
                        while (PreparedPageNo < report->EMFPages->Count() &&
                               report->EMFPages->Items(PreparedPageNo)->Metafile) {
                            Close(*report->EMFPages->Items(PreparedPageNo));
                            ++PreparedPageNo;
                        }
                    }
                }
                if (report->Terminated)
                    break;
            }
        }
        for (int i = begun; i >= 0; --i)
            EndBuild(*report->Pages->Items(i));
        for (int i = 0; i < report->EMFPages->Count(); ++i)
            Close(*report->EMFPages->Items(i));
    }

    int PageCount() const { return report->EMFPages->Count(); }

    // The texts of prepared page `index`, in drawing order.
    Texts TextsOf(int index) const
    {
        return recordedpage::TextsOf(report->EMFPages->Items(index)->Metafile->Bytes());
    }

    // The rectangles (left, top, right, bottom) recorded on page `index`.
    std::vector<TRect> RectanglesOf(int index) const
    {
        return recordedpage::RectanglesOf(report->EMFPages->Items(index)->Metafile->Bytes());
    }

    TDataModule* form = nullptr; // owns the report and the data sets
    TznReport* report = nullptr;
    TznPage* page = nullptr;

private:
    static void Close(TPreparedPage& prepared)
    {
        if (prepared.Canvas) {
            if (PageCanvas == prepared.Canvas.get())
                PageCanvas = nullptr;
            prepared.Canvas.reset();
        }
    }

    EngineScope engine_; // first in, last out
    TBandEngine savedEngine_;
};

} // namespace zn::pagetest
