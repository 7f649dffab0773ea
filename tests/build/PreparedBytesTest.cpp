// The prepared output of a list report of several pages (fields in display
// formats, a report value, groups with footer sums, a report-footer sum and
// TOTALPAGES in a two-pass build) against reference files: each page's EMF
// bytes, the ".znp" file and the trace of the events the build raised.
//
// The files under fixtures/list-report are the reference output; they were
// written by this test in record mode, before any change to the speed of
// the build, and are committed with it. Output of the build must never
// change by a byte without a reason that is written down:
//
//     ZN_RECORD_FIXTURES=1 out/release/tests/tests_build --gtest_filter='PreparedBytes*'
//
// rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "build/ReportBuildSupport.h"
#include "model/Kinds.h"
#include "expr/DisplayFormat.h"
#include "model/EngineState.h"
#include "model/Values.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Stream.h"
#include "platform/TempDir.h"
#include "support/FixtureFiles.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;

const std::filesystem::path FixtureDir = std::filesystem::path(ZN_TEST_DATA_DIR) / "fixtures" / "list-report";

// Compares with the reference file of that name, or writes it in record mode.
void ExpectSameAsFixture(const std::string& name, const std::string& bytes)
{
    test::ExpectSameAsFixtureFile(FixtureDir / name, bytes);
}

std::string PageFixtureName(int32_t index)
{
    std::ostringstream name;
    name << "page" << (index + 1 < 10 ? "0" : "") << index + 1 << ".emf";
    return name.str();
}

// Invoices of four regions, the rows of one region together.
class PreparedBytesTest : public ::testing::Test {
protected:
    PreparedBytesTest() : r(*t.report)
    {
        auto* invoices = new TMemDataSet(t.form);
        invoices->SetName("Invoices");
        invoices->AddField("CustId", ftInteger);
        invoices->AddField("CustName", ftString);
        invoices->AddField("Region", ftString);
        invoices->AddField("InvDate", ftDate);
        invoices->AddField("Amount", ftCurrency);
        const char* regions[] = {"Centro", "Isole", "Nord", "Sud"};
        for (int i = 1; i <= 150; ++i) {
            const std::string number = std::to_string(1000 + i).substr(1);
            invoices->AppendRecord({i, "Cliente " + number, regions[(i - 1) * 4 / 150],
                                    Variant::FromDate(EncodeDate(2026, 1 + i % 12, 1 + i % 28)),
                                    (i * 7919 % 100000) / 100.0 - 20.0});
        }
        auto* source = new TznDBDataSet(t.form);
        source->SetName("InvoiceSource");
        source->SetDataSet(invoices);

        const int value = r.Values->AddValue();
        r.Values->SetName(value, "Cliente");
        r.Values->Items(value)->Kind = vkDataField;
        r.Values->Items(value)->DataSetName = "Form1.Invoices";
        r.Values->Items(value)->FieldName = "CustName";

        TznPage& page = t.Page(0);
        t.AddBand(page, bkReportTitle, 20, 57);
        Memo(page, 20, 30, "Elenco fatture", fsBold, 14, 400, 24);
        t.AddBand(page, bkPageHeader, 90, 29);
        Memo(page, 20, 95, "ID", fsBold, 9, 60, 17);
        Memo(page, 90, 95, "Nome", fsBold, 9, 200, 17);
        Memo(page, 300, 95, "Data", fsBold, 9, 100, 17);
        Memo(page, 420, 95, "Importo", fsBold, 9, 120, 17).Alignment = maRight;
        TznBandView& group = t.AddBand(page, bkGroupHeader, 130, 22);
        group.FormatString = "[Region]";
        Memo(page, 20, 132, "Zona [Region]", fsBold, 10, 300, 18);
        t.AddBand(page, bkMasterData, 160, 19, 0, "InvoiceSource");
        Memo(page, 20, 161, "[CustId]", 0, 9, 60, 17);
        Memo(page, 90, 161, "[Cliente]", 0, 9, 200, 17);
        Memo(page, 300, 161, "[InvDate]", 0, 9, 100, 17).Format = MakeDisplayFormat(fcDate, CustomSubFormat, 0, ',');
        t.report->Pages->Items(0)->Objects.back()->FormatString = "dd.mm.yyyy";
        TznMemoView& amount = Memo(page, 420, 161, "[Amount]", 0, 9, 120, 17);
        amount.Format = MakeDisplayFormat(fcNumber, 3, 2, ',');
        amount.Alignment = maRight;
        Memo(page, 560, 161, "[LINE#] [IF([Amount] > 500, 'alto', 'basso')]", fsItalic, 9, 130, 17);
        t.AddBand(page, bkGroupFooter, 190, 22);
        TznMemoView& groupSum = Memo(page, 300, 192, "Totale zona: [SUM([Amount])]", fsBold, 9, 240, 17);
        groupSum.Format = MakeDisplayFormat(fcNumber, 1, 2, ',');
        groupSum.Alignment = maRight;
        t.AddBand(page, bkReportFooter, 220, 25);
        TznMemoView& total = Memo(page, 300, 222, "Totale: [SUM([Amount])]", fsBold, 10, 240, 20);
        total.Format = MakeDisplayFormat(fcNumber, 3, 2, ',');
        total.Alignment = maRight;
        t.AddBand(page, bkPageFooter, 260, 29);
        Memo(page, 20, 265, "Pagina [PAGE#] di [TOTALPAGES]", 0, 9, 700, 17).Alignment = maCenter;
        r.TwoPass = -1;
    }

    TznMemoView& Memo(TznPage& page, int32_t x, int32_t y, const std::string& text, TFontStyles style,
                      int32_t points, int32_t width, int32_t height)
    {
        TznMemoView& memo = t.AddMemo(page, x, y, text, style, width, height);
        memo.Font.SetName("Arial");
        memo.Font.SetSize(points);
        return memo;
    }

    // Every prepared page against its reference, then the ".znp" file.
    void ExpectPreparedOutputAsRecorded()
    {
        ASSERT_GE(r.EMFPages->Count(), 3) << BuildErrorText;
        if (!test::RecordingFixtures()) {
            EXPECT_FALSE(std::filesystem::exists(FixtureDir / PageFixtureName(r.EMFPages->Count())));
        }
        for (int32_t i = 0; i < r.EMFPages->Count(); ++i) {
            const std::vector<uint8_t>& bytes = r.EMFPages->Items(i)->Metafile->Bytes();
            ExpectSameAsFixture(PageFixtureName(i), std::string(bytes.begin(), bytes.end()));
        }
        test::TempDir dir;
        r.SavePreparedFile(dir.File("fatture.znp"));
        ExpectSameAsFixture("fatture.znp", dir.Read("fatture.znp"));
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
};

TEST_F(PreparedBytesTest, APreparedListReportUnderTheDialogIsByteForByteTheRecordedOne)
{
    ASSERT_TRUE(r.Prepare());
    ExpectPreparedOutputAsRecorded();
}

TEST_F(PreparedBytesTest, TheEventsOfTheBuildAreTheRecordedOnes)
{
    std::ostringstream trace;
    auto viewText = [](TznView* view) {
        std::string lines;
        for (int i = 0; i < view->Memo.Count(); ++i)
            lines += (i ? "/" : "") + view->Memo.Strings(i);
        std::string shown;
        for (int i = 0; i < view->DisplayLines.Count(); ++i)
            shown += (i ? "/" : "") + view->DisplayLines.Strings(i);
        return view->Name + " y=" + std::to_string(view->Y) + " h=" + std::to_string(view->Height) + " {" +
               lines + "} {" + shown + "}";
    };
    r.OnBeginDoc = [&] { trace << "BeginDoc pass=" << int(FirstPass) << "\n"; };
    r.OnEndDoc = [&] { trace << "EndDoc pass=" << int(FirstPass) << "\n"; };
    r.OnBeginPage = [&](int32_t pg) { trace << "BeginPage " << pg << "\n"; };
    r.OnEndPage = [&](int32_t pg) { trace << "EndPage " << pg << "\n"; };
    r.OnDrawObject = [&](TznView* view) { trace << "DrawObject " << viewText(view) << "\n"; };
    r.OnDrawedObject = [&](TznView* view) { trace << "DrawedObject " << viewText(view) << "\n"; };
    r.OnProgress = [&](int32_t n) { trace << "Progress " << n << "\n"; };
    r.OnGetValue = [&](const std::string& name, Variant& value) {
        trace << "GetValue " << name << "\n";
        (void)value;
    };
    r.OnDataSetWork = [&](const std::string& band, TDataSet* dataSet, int32_t& count,
                          TznDataSetOperation operation) {
        trace << "DataSetWork " << band << " " << (dataSet ? dataSet->Name() : "-") << " " << count << " "
              << int(operation) << "\n";
    };

    ASSERT_TRUE(r.Prepare());

    ExpectSameAsFixture("events.txt", trace.str());
    // The handlers change nothing of the output.
    ExpectPreparedOutputAsRecorded();
}

} // namespace
} // namespace zn
