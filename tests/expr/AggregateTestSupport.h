#pragma once
// What the aggregate tests share: a report on the data module "Form1" with
// one template page and its 22 run-time bands, text objects placed in those
// bands, data sources bound to bands, the aggregate pre-pass for one call,
// the record loop of a data level, and the answers of calls while drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build/Band.h"
#include "build/BandAggregates.h"
#include "build/BandCounters.h"
#include "build/BandEngine.h"
#include "expr/Aggregates.h"
#include "expr/Expr.h"
#include "expr/VariantPrinter.h"
#include "model/BandView.h"
#include "model/DataSource.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/NameLookup.h"
#include "model/Page.h"
#include "model/Report.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"

namespace zn::aggtest {

inline const std::string BandError =
    "\rNon è possibile inserire in una banda non abilitata la funzione statistica : ";
inline const std::string FormatError = "\rFormato parametri non valido nella funzione : ";
inline const std::string CountError = "\rE' stato inserito un numero di parametri errato per la funzione : ";

class AggregateFixture : public ::testing::Test {
protected:
    AggregateFixture()
    {
        saved_ = {EngineHooks.BandKindOf, BandDataSource, MemoBandReaders, BandCounters, AggregateBandState,
                  BandEngine};
        BandEngine = TBandEngine{};
        InstallBandModule();
        InstallBandAggregates();

        form = new TDataModule();
        form->SetName("Form1");
        report = new TznReport(form);
        report->SetName("Report1");
        page = report->Pages->Items(0);
        for (int kind = 0; kind < BandKindCount; ++kind)
            page->Bands[static_cast<size_t>(kind)] = new TznBand(static_cast<uint8_t>(kind), page);

        CurrentReport = report;
        BuildingReport = report;
        CurrentPage = page;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        CollectBand = nullptr;
        AggregateBand = nullptr;
        CrossRecordNo = 0;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        TemplatePageNo = 1;
    }

    ~AggregateFixture() override
    {
        report->OnDataSetWork = nullptr;
        // The bands give their data sources back before the report goes.
        for (TznBand*& band : page->Bands) {
            delete band;
            band = nullptr;
        }
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        CollectBand = nullptr;
        AggregateBand = nullptr;
        BuildingReport = nullptr;
        delete form; // with the report, its pages and objects, the data sets
        CurrentReport = nullptr;
        CrossRecordNo = 0;
        FirstPass = 0;
        BuildFailed = 0;
        BuildErrorText.clear();
        EngineHooks.BandKindOf = saved_.kindOf;
        BandDataSource = saved_.dataSource;
        MemoBandReaders = saved_.readers;
        BandCounters = saved_.counters;
        AggregateBandState = saved_.state;
        BandEngine = saved_.engine;
    }

    TznBand& Band(uint8_t kind) { return *page->Bands[kind]; }

    // A text object of the page lying in the band of `kind`, at its design
    // place (page pixels) as band arranging leaves it.
    TznMemoView& Text(uint8_t kind, const std::string& name, int32_t x = 0, int32_t y = 0, int32_t width = 50,
                      int32_t height = 20)
    {
        return TextIn(Band(kind), name, x, y, width, height);
    }

    // A text object lying in a given band (a further band of a chain).
    TznMemoView& TextIn(TznBand& band, const std::string& name, int32_t x = 0, int32_t y = 0, int32_t width = 50,
                        int32_t height = 20)
    {
        const uint8_t kind = band.BandKind;
        auto* memo = new TznMemoView(report);
        memo->SetName(name);
        memo->X = memo->DesignX = x;
        memo->Y = memo->DesignY = y;
        memo->Width = memo->DesignWidth = width;
        memo->Height = memo->DesignHeight = height;
        memo->ParentBandKind = kind;
        memo->Band = &band;
        page->AddObject(memo);
        return *memo;
    }

    // A band object of the page: its kind, name and data-source name.
    TznBandView& BandObject(uint8_t kind, const std::string& name, const std::string& sourceName)
    {
        auto* view = new TznBandView(report);
        view->FrameSides = kind;
        view->SetName(name);
        view->FormatString = sourceName;
        page->AddObject(view);
        Band(kind).View = view;
        return *view;
    }

    // The band's geometry (page pixels).
    void Place(uint8_t kind, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        TznBand& band = Band(kind);
        band.X = x;
        band.Y = y;
        band.Width = width;
        band.Height = height;
    }

    // A data set of one integer field "V" and one text field "Group".
    TMemDataSet& Data(const std::string& name, const std::vector<std::pair<Variant, std::string>>& records)
    {
        auto* data = new TMemDataSet(form);
        data->SetName(name);
        data->AddField("V", ftInteger);
        data->AddField("Group", ftString);
        for (const auto& [v, group] : records)
            data->AppendRecord({v, group});
        data->Open();
        return *data;
    }

    // Binds the band to a source over the data set, initialised as a build does.
    TznDBDataSet& Bind(TznBand& band, TDataSet& data)
    {
        auto* source = new TznDBDataSet(form);
        source->SetName(data.Name() + "Source");
        source->SetDataSet(&data);
        source->Init();
        band.DataSet = source;
        return *source;
    }

    // Binds the band to a plain source of `records` records.
    TznDataset& Counted(TznBand& band, int32_t records)
    {
        auto* source = new TznDataset(form);
        source->RangeEnd = reCount;
        source->RangeEndCount = records;
        band.DataSet = source;
        return *source;
    }

    // The band the aggregate pre-pass registers the calls of band `kind` in.
    TznBand& Serving(uint8_t kind)
    {
        switch (kind) {
        case bkReportFooter:
        case bkPageFooter:
        case bkMasterData:
        case bkMasterFooter:
        case bkColumnFooter:
        case bkGroupFooter:
            return Band(bkMasterData);
        case bkDetailData:
        case bkDetailFooter:
            return Band(bkDetailData);
        case bkSubDetailData:
        case bkSubDetailFooter:
            return Band(bkSubDetailData);
        case bkTableData:
        case bkTableFooter:
            return Band(bkTableData);
        default:
            return Band(bkNone);
        }
    }

    // The aggregate pre-pass expanding `expression` of the object; nothing
    // when the evaluation fails.
    std::optional<Variant> Register(TznMemoView& view, const std::string& expression)
    {
        CurrentView = &view;
        CurrentBand = view.Band;
        CollectBand = &Serving(view.Band->BandKind);
        Variant value;
        bool failed = false;
        try {
            EvaluateExpression(expression, value);
        } catch (const Exception&) {
            failed = true;
        }
        CollectBand = nullptr;
        if (failed)
            return std::nullopt;
        return value;
    }

    // The value of `expression` when the object is drawn in `drawnIn` (its
    // own band when null); nothing when the evaluation fails.
    std::optional<Variant> Answer(TznMemoView& view, const std::string& expression, TznBand* drawnIn = nullptr)
    {
        CollectBand = nullptr;
        CurrentView = &view;
        CurrentBand = drawnIn ? drawnIn : view.Band;
        Variant value;
        try {
            EvaluateExpression(expression, value);
        } catch (const Exception&) {
            return std::nullopt;
        }
        return value;
    }

    // The text that the bracket expression `expression` prints in the object.
    std::string Printed(TznMemoView& view, const std::string& expression)
    {
        CollectBand = nullptr;
        CurrentView = &view;
        CurrentBand = view.Band;
        std::string result = "?";
        report->GetFormattedValue(expression, result);
        return result;
    }

    // The record loop of a data level: the first record, then every step,
    // with `each` run at every record the source stands on.
    void Walk(TznBand& band, const std::function<void()>& each = {})
    {
        CurrentBand = &band;
        band.DataSet->First();
        DoAggregate(band, opFirst);
        while (!band.DataSet->Eof()) {
            if (each)
                each();
            band.DataSet->Next();
            DoAggregate(band, opNext);
        }
    }

    // The value of the plain cell of the object's call.
    Variant Cell(uint8_t servingKind, const std::string& key)
    {
        TznBand& band = Band(servingKind);
        int index = 0;
        if (!band.Aggregates.Find(key, index))
            return Variant();
        return *band.Aggregates.ObjectAs<Variant>(index);
    }

    TDataModule* form = nullptr; // owns the report and the data sets
    TznReport* report = nullptr;
    TznPage* page = nullptr;

private:
    EngineScope engine_;
    struct {
        TBandKind (*kindOf)(const TznBand*) = nullptr;
        TznDataset* (*dataSource)(const TznBand&) = nullptr;
        TMemoBandReaders readers;
        TBandCounters counters;
        TAggregateBandState (*state)(TznBand&) = nullptr;
        TBandEngine engine;
    } saved_;
};

} // namespace zn::aggtest
