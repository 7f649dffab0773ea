#pragma once
// What the tests of preparation, showing and export share: the engine's
// modules started and ended in the program's order, a report owned by a
// data module (so that data sources are found by name), template pages
// put together from text objects and band objects in the fixed-width test
// font, counted data sources, and the texts of prepared pages read back
// through the record walk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BuildModule.h"
#include "build/EMFPages.h"
#include "build/PageBuilder.h"
#include "build/SubReports.h"
#include "export/ExportFilter.h"
#include "export/RichExportFilter.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PrinterSettings.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/EmfRecords.h"
#include "platform/FontMetrics.h"
#include "platform/Metafile.h"
#include "preview/PreviewModule.h"

namespace zn::buildtest {

// Every character is 10 pixels wide; at height -13 the cell (and the RTF
// line height) is 13 pixels. A text object draws its first line 2 pixels
// right of and 1 pixel below its top left corner (frame width 1).
inline constexpr const char* FixedFont = "ZnFixed";

// The module starts of the program, in its order, and the ends in reverse.
class ProgramModulesScope {
public:
    ProgramModulesScope()
    {
        FontMetricsRegistry::installTestFont(FixedFont);
        ReleaseExportFilters();
        InstallPreviewModule();
        PrinterModuleStart();
        InstallBuildModule();
        InstallBandModule();
        InstallBandAggregates();
        InstallPageBuilder();
        InstallSubReportModule();
        EngineStart();
        InstallRtfExportModule();
    }
    ~ProgramModulesScope()
    {
        ReleaseExportFilters();
        EngineEnd();
        PrinterModuleEnd();
        PreviewModuleEnd();
        FontMetricsRegistry::removeTestFont(FixedFont);
        BuildFailed = 0;
        BuildErrorText.clear();
        TotalPages = 0;
        FirstPassTerminated = 0;
    }
    ProgramModulesScope(const ProgramModulesScope&) = delete;
    ProgramModulesScope& operator=(const ProgramModulesScope&) = delete;
};

// A report owned by a data module named "Form1"; the data sources the
// tests make belong to the module too.
class ReportOnForm {
public:
    ReportOnForm()
    {
        form = new TDataModule();
        form->SetName("Form1");
        report = new TznReport(form);
        report->SetName("znReport");
    }
    ~ReportOnForm() { delete form; }
    ReportOnForm(const ReportOnForm&) = delete;
    ReportOnForm& operator=(const ReportOnForm&) = delete;

    TznPage& Page(int index) { return *report->Pages->Items(index); }
    TznPage& AddTemplatePage()
    {
        report->Pages->AddPage();
        return Page(report->Pages->Count() - 1);
    }

    // A text object of one line at page position (x, y).
    TznMemoView& AddMemo(TznPage& page, int32_t x, int32_t y, const std::string& text, TFontStyles style = 0,
                         int32_t width = 200, int32_t height = 20)
    {
        auto* memo = new TznMemoView(report);
        memo->X = x;
        memo->Y = y;
        memo->Width = width;
        memo->Height = height;
        memo->Font.SetName(FixedFont);
        memo->Font.SetHeight(-13);
        memo->Font.SetStyle(style);
        memo->Font.SetColor(clBlack);
        memo->Memo.Add(text);
        page.AddObject(memo);
        return *memo;
    }

    // A band object of `kind` from y down `height` pixels; a data band
    // names its data source in `source`.
    TznBandView& AddBand(TznPage& page, uint8_t kind, int32_t y, int32_t height, uint16_t flags = 0,
                         const std::string& source = "")
    {
        auto* band = new TznBandView(report);
        band->FrameSides = kind;
        band->X = 0;
        band->Y = y;
        band->Width = 700;
        band->Height = height;
        band->Flags = flags;
        band->FormatString = source;
        page.AddObject(band);
        return *band;
    }

    // A data source of the form that walks `records` records.
    TznDataset& AddCountedSource(const std::string& name, int32_t records)
    {
        auto* source = new TznDataset(form);
        source->SetName(name);
        source->RangeEnd = reCount;
        source->RangeEndCount = records;
        return *source;
    }

    TDataModule* form;
    TznReport* report;
};

// The texts of one metafile in recording order.
inline std::vector<std::string> MetafileTexts(const TMetafile& metafile)
{
    std::vector<std::string> texts;
    if (metafile.Empty())
        return texts;
    emf::Enumerate(metafile.Bytes(), [&texts](const emf::Record& record, const emf::DcState&) {
        if (std::optional<std::string> text = emf::RecordText(record))
            texts.push_back(*text);
        return true;
    });
    return texts;
}

// The texts of every prepared page, one entry per page, joined by "|".
inline std::vector<std::string> PreparedTexts(const TznReport& report)
{
    std::vector<std::string> pages;
    for (int32_t i = 0; i < report.EMFPages->Count(); ++i) {
        std::string joined;
        const TPreparedPage* page = report.EMFPages->Items(i);
        if (page->Metafile)
            for (const std::string& text : MetafileTexts(*page->Metafile))
                joined += (joined.empty() ? "" : "|") + text;
        pages.push_back(joined);
    }
    return pages;
}

} // namespace zn::buildtest
