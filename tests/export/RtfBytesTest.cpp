// The RTF documents of the whole export road against reference files, for
// each combination of page breaks and blank spacing paragraphs:
// - hand-made pages that switch between faces (one of them in capitals),
//   sizes, weights, italic and underline, colours (white among them), put
//   texts that differ only in case at one x, texts left of the margin and
//   above the page, characters that need escapes, lines that grow, a page
//   without texts and pages of many short lines;
// - a list report prepared from its template, with frames and fills.
//
// The files under fixtures/rtf are the reference output; they were written
// by this test in record mode before any change to the speed of the export,
// and are committed with it. The RTF must never change by a byte without a
// reason that is written down:
//
//     ZN_RECORD_FIXTURES=1 out/release/tests/tests_export --gtest_filter='RtfBytes*'
//
// rewrites them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QSpinBox>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "build/ReportBuildSupport.h"
#include "export/HandMadeEmf.h"
#include "export/RichExportFilter.h"
#include "export/RichFilterForm.h"
#include "model/Kinds.h"
#include "platform/DataSet.h"
#include "platform/ModalSeam.h"
#include "platform/TempDir.h"
#include "support/FixtureFiles.h"

namespace zn {
namespace {

using buildtest::ProgramModulesScope;
using buildtest::ReportOnForm;
using handmade::EmfBuilder;

const std::filesystem::path FixtureDir = std::filesystem::path(ZN_TEST_DATA_DIR) / "fixtures" / "rtf";

// The answers of the options dialog; margins in millimetres.
struct Options {
    const char* name;
    bool pageBreak;
    bool keepLines;
    int left, right, top, bottom;
};

void PrintTo(const Options& options, std::ostream* out) { *out << options.name; }

const Options Combinations[] = {
    {"breaks-spacing", true, false, 10, 10, 10, 15},
    {"breaks-nospacing", true, true, 0, 0, 0, 0},
    {"runon-spacing", false, false, 25, 5, 30, 20},
    {"runon-nospacing", false, true, 100, 100, 100, 100},
};

// Faces of the hand-made pages, with the fixed-width test metrics (the line
// height is the cell height), so that the documents do not depend on the
// fonts of the machine.
const char* const Faces[] = {"Arial", "Times New Roman", "Fo{nt}\\"};

enum FontHandle : uint32_t {
    ArialBody = 1,
    ArialBold,
    TimesItalicUnderline,
    ArialCapitals,
    TimesTall,
    SemiBold,
    ExtraBoldItalic,
    CellHeight,
    Braces,
};

void DefineFonts(EmfBuilder& emf)
{
    emf.Font(ArialBody, -12, 400, 0, 0, u"Arial");
    emf.Font(ArialBold, -12, 700, 0, 0, u"Arial");
    emf.Font(TimesItalicUnderline, -16, 400, 1, 1, u"Times New Roman");
    emf.Font(ArialCapitals, -13, 700, 1, 0, u"ARIAL");
    emf.Font(TimesTall, -27, 400, 0, 0, u"Times New Roman");
    emf.Font(SemiBold, -11, 600, 0, 0, u"Arial");   // not bold: only 700 is
    emf.Font(ExtraBoldItalic, -11, 800, 1, 0, u"Arial");
    emf.Font(CellHeight, 20, 400, 0, 1, u"Arial"); // a cell height, positive
    emf.Font(Braces, -15, 700, 0, 0, u"Fo{nt}\\");
}

// The first page: one case of the line rules after another.
std::vector<uint8_t> FirstPage()
{
    EmfBuilder emf;
    DefineFonts(emf);
    emf.Select(TimesTall);
    emf.TextColor(0x000000);
    emf.TextW(120, 20, u"Title above the top margin");
    emf.Select(ArialBold);
    emf.TextColor(0xFFFFFF); // white becomes black
    emf.TextW(30, 76, u"White label");
    emf.TextColor(0x0000FF);
    emf.TextW(300, 76, u"Red label");
    emf.TextColor(0x000000);
    emf.TextW(500, 76, u"Black label");
    // Texts at one x that differ in case, and an equal one, in one line.
    emf.Select(ArialBody);
    emf.TextW(100, 120, u"Total");
    emf.TextW(100, 122, u"TOTAL");
    emf.TextW(100, 123, u"Total");
    emf.TextW(100, 124, u"total");
    // Left of the margin and left of the page.
    emf.TextW(-30, 160, u"minus thirty");
    emf.TextW(-5, 161, u"minus five");
    emf.TextW(0, 162, u"zero");
    emf.TextW(30, 163, u"thirty");
    // A line that grows with a taller font that joins it.
    emf.Select(TimesItalicUnderline);
    emf.TextColor(0x00FF00);
    emf.TextW(200, 200, u"Italic underlined");
    emf.Select(TimesTall);
    emf.TextW(400, 205, u"Taller");
    emf.Select(ArialCapitals);
    emf.TextColor(0xFFFFFF);
    emf.TextW(600, 206, u"Capital face");
    // Weights that are not bold, a cell height, escapes.
    emf.Select(SemiBold);
    emf.TextColor(0x123456);
    emf.TextW(40, 260, u"Semi-bold 600");
    emf.Select(ExtraBoldItalic);
    emf.TextW(240, 260, u"Extra-bold 800 italic");
    emf.Select(CellHeight);
    emf.TextColor(0x654321);
    emf.TextW(40, 300, u"Cell height 20 {braces} and \\backslash\\");
    emf.Select(Braces);
    emf.TextColor(0x0000FF);
    emf.TextW(40, 340, u"Caff\u00E8 \u20AC 5, \u0416\u0438\u0437\u043D\u044C \U0001F600");
    emf.TextA(400, 340, "Caff\xE8 \x80 5 in 8 bits");
    emf.TextA(600, 340, "");
    // Gaps of every row of the spacing table, one after another.
    emf.Select(ArialBody);
    emf.TextColor(0x000000);
    int32_t y = 380;
    for (int32_t gap : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 14, 15, 16, 17, 33, 38, 101}) {
        emf.TextW(50, y, u"gap " + std::u16string(1, static_cast<char16_t>(u'A' + gap % 26)));
        y += 12 + gap;
    }
    // Two texts at one point: the first drawn only.
    emf.TextW(50, y, u"first at the point");
    emf.TextW(50, y, u"second at the point");
    emf.TextW(50, -40, u"above the page");
    return emf.Bytes();
}

// A page of many short rows, the font and colour switching within and between rows.
std::vector<uint8_t> RowsPage(int page)
{
    EmfBuilder emf;
    DefineFonts(emf);
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x808080, 0x000000};
    const FontHandle fonts[] = {ArialBody, ArialBold, TimesItalicUnderline, ArialCapitals, SemiBold};
    for (int row = 0; row < 60; ++row) {
        const int32_t y = 40 + row * 17 + (row % 7 == 6 ? 3 : 0);
        for (int column = 0; column < 4; ++column) {
            const int k = (row + column + page) % 5;
            emf.Select(fonts[k]);
            emf.TextColor(colours[(row * 3 + column) % 5]);
            const std::string number = std::to_string(page * 1000 + row * 10 + column);
            std::u16string text(number.begin(), number.end());
            emf.TextW(20 + column * 180 - (column == 0 && row % 9 == 0 ? 40 : 0), y + (column == 2 ? 1 : 0),
                      u"Row " + text);
        }
    }
    return emf.Bytes();
}

class RtfBytesTest : public ::testing::TestWithParam<Options> {
protected:
    RtfBytesTest() : r(*t.report)
    {
        for (const char* face : Faces)
            FontMetricsRegistry::installTestFont(face);
    }
    ~RtfBytesTest() override
    {
        for (const char* face : Faces)
            FontMetricsRegistry::removeTestFont(face);
    }

    void AddPage(std::vector<uint8_t> emf)
    {
        auto page = std::make_unique<TPreparedPage>();
        page->Metafile = std::make_unique<TMetafile>();
        page->Metafile->SetEnhancedBytes(std::move(emf), 794, 1123);
        r.EMFPages->List.push_back(std::move(page));
    }

    // The document the export writes with the options of the parameter.
    std::string Export()
    {
        const Options options = GetParam();
        ScopedModalResponder answer(QDialog::Accepted, [options](QDialog& dialog) {
            auto& form = dynamic_cast<TRichFilterForm&>(dialog);
            form.PageBreak->setChecked(options.pageBreak);
            form.KeepLines->setChecked(options.keepLines);
            form.Edit1->setValue(options.left);
            form.Edit2->setValue(options.right);
            form.Edit3->setValue(options.top);
            form.Edit4->setValue(options.bottom);
        });
        test::TempDir dir;
        r.ExportToFile(TznRichExportFilter::Class(), dir.File("out.rtf"));
        EXPECT_EQ(answer.Count(), 1);
        return dir.Read("out.rtf");
    }

    ProgramModulesScope modules;
    ReportOnForm t;
    TznReport& r;
};

TEST_P(RtfBytesTest, HandMadePagesGiveTheRecordedDocument)
{
    AddPage(FirstPage());
    AddPage(EmfBuilder().Bytes());
    for (int page = 3; page <= 6; ++page)
        AddPage(RowsPage(page));

    test::ExpectSameAsFixtureFile(FixtureDir / (std::string("pages-") + GetParam().name + ".rtf"), Export());
}

TEST_P(RtfBytesTest, APreparedListReportGivesTheRecordedDocument)
{
    auto* invoices = new TMemDataSet(t.form);
    invoices->SetName("Invoices");
    invoices->AddField("CustId", ftInteger);
    invoices->AddField("CustName", ftString);
    for (int i = 1; i <= 90; ++i)
        invoices->AppendRecord({i, "Cliente {" + std::to_string(i) + "} \xC3\xA8"});
    auto* source = new TznDBDataSet(t.form);
    source->SetName("InvoiceSource");
    source->SetDataSet(invoices);

    TznPage& page = t.Page(0);
    t.AddBand(page, bkReportTitle, 20, 57);
    TznMemoView& title = t.AddMemo(page, 20, 30, "Elenco clienti", fsBold | fsUnderline, 400, 24);
    title.Font.SetHeight(-19);
    title.FillColor = 0xE0E0E0;
    t.AddBand(page, bkPageHeader, 90, 29);
    t.AddMemo(page, 20, 95, "ID", fsBold, 60, 17).FrameSides = frBottom;
    t.AddMemo(page, 90, 95, "Nome", fsBold | fsItalic, 200, 17).FrameSides = frBottom;
    t.AddBand(page, bkMasterData, 160, 19, 0, "InvoiceSource");
    t.AddMemo(page, 20, 161, "[CustId]", 0, 60, 17).FrameSides = frLeft | frRight;
    TznMemoView& name = t.AddMemo(page, 90, 161, "[CustName]", 0, 200, 17);
    name.Font.SetColor(clWhite);
    name.FillColor = 0x000080;
    t.AddBand(page, bkPageFooter, 260, 29);
    t.AddMemo(page, 20, 265, "Pagina [PAGE#]", 0, 700, 17).Alignment = maCenter;
    ASSERT_TRUE(r.Prepare()) << BuildErrorText;
    ASSERT_GE(r.EMFPages->Count(), 2);

    test::ExpectSameAsFixtureFile(FixtureDir / (std::string("list-") + GetParam().name + ".rtf"), Export());
}

INSTANTIATE_TEST_SUITE_P(Options, RtfBytesTest, ::testing::ValuesIn(Combinations),
                         [](const ::testing::TestParamInfo<Options>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace zn
