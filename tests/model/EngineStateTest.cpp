/*
 * Checks the engine's global state: the text built for a failed preparation, the tables and
 * objects that exist between start and end, and the creation of report objects by kind. Each test
 * runs inside an EngineScope, so checks within the scope see the started engine and checks after
 * it see what the end released. Because the state is global, tests that replace hooks save them
 * first and put them back. Bands, progress forms and previews are represented by addresses of
 * plain integers, which the hooks here compare or ignore but never dereference.
 */
#include "model/EngineState.h"

#include <gtest/gtest.h>

#include "EngineScope.h"
#include "model/View.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "platform/StringList.h"

namespace zn {

namespace {

// A run-time band is only ever handed back to the band-kind hook here.
TBandKind testBandKind = bkNone;
// Ignores its argument, so a test chooses the kind through testBandKind and the band pointer can
// be any address.
TBandKind KindOfTestBand(const TznBand*) { return testBandKind; }

// The engine member starts before the constructor body saves the hooks. The destructor body
// restores them before that member ends the engine, so the end runs with the original hooks.
class BuildErrorTest : public ::testing::Test {
protected:
    BuildErrorTest()
    {
        savedHooks = EngineHooks;
        EngineHooks.BandKindOf = KindOfTestBand;
        BuildFailed = 0;
        BuildErrorText.clear();
        CurrentView = nullptr;
        CurrentBand = nullptr;
        BuildingReport = nullptr;
        TemplatePageNo = 1;
    }
    ~BuildErrorTest() override
    {
        EngineHooks = savedHooks;
        BuildFailed = 0;
        BuildErrorText.clear();
        CurrentView = nullptr;
        CurrentBand = nullptr;
    }
    // Gives a band pointer that is not null and is the same on every call, which is enough for
    // comparisons. It does not point to a real band and must not be dereferenced.
    TznBand* Band() { return reinterpret_cast<TznBand*>(&bandStandIn); }

    EngineScope engine;
    TEngineHooks savedHooks;
    int bandStandIn = 0;
};

const std::string Heading = "Si è verificato un errore durante la fase di preparazione";

} // namespace

// An empty message adds no line of its own, and with no object or band current only the page
// follows the heading.
TEST_F(BuildErrorTest, BareErrorNamesOnlyThePage)
{
    TemplatePageNo = 3;
    SetBuildError("");
    EXPECT_EQ(BuildFailed, 1);
    EXPECT_EQ(BuildErrorText, Heading + "\rPagina: 3");
}

// Fixes the order of the lines: heading, message, band, page, each one introduced by a carriage
// return.
TEST_F(BuildErrorTest, MissingDataSourceInAMasterDataBand)
{
    testBandKind = bkMasterData;
    CurrentBand = Band();
    SetBuildError("Non è stato trovato il znDataset: Clienti");
    EXPECT_EQ(BuildErrorText,
              Heading + "\rNon è stato trovato il znDataset: Clienti\rBanda: Dati principali\rPagina: 1");
}

// The second call changes neither the message nor the page, so the text keeps describing the place
// where the trouble began.
TEST_F(BuildErrorTest, OnlyTheFirstErrorIsKept)
{
    SetBuildError("primo");
    TemplatePageNo = 2;
    SetBuildError("secondo");
    EXPECT_EQ(BuildErrorText, Heading + "\rprimo\rPagina: 1");
}

// The object is named only if its band is the current one. Null against null matches, null against
// a current band does not, and the line returns once view.Band is set to that band.
TEST_F(BuildErrorTest, ObjectLineOnlyForAnObjectOfTheCurrentBand)
{
    TznView view(nullptr);
    view.SetName("Memo4");
    CurrentView = &view;
    testBandKind = bkPageHeader;

    SetBuildError("x"); // no band at all: the object still counts as in it
    EXPECT_EQ(BuildErrorText, Heading + "\rx\rOggetto: Memo4\rPagina: 1");

    // Clearing the flag is enough to accept a new error. The old text need not be emptied, because
    // the next error replaces it whole.
    BuildFailed = 0;
    CurrentBand = Band();
    SetBuildError("y"); // the object lies in no band, a band is current
    EXPECT_EQ(BuildErrorText, Heading + "\ry\rBanda: Instestazione pagina\rPagina: 1");

    BuildFailed = 0;
    view.Band = Band();
    SetBuildError("z");
    EXPECT_EQ(BuildErrorText, Heading + "\rz\rOggetto: Memo4\rBanda: Instestazione pagina\rPagina: 1");
}

TEST(EngineState, StartFillsTheTablesAndEndReleasesThem)
{
    {
        EngineScope engine;
        EXPECT_EQ(BandNames[bkPageHeader], "Instestazione pagina");
        EXPECT_EQ(BandNames[bkNone], "Nessuna");
        EXPECT_EQ(SpecialValueNames[8], "Totale Pagine");
        // The word tables are indexed by the number they spell: 11 gives undici, and in the tens
        // table the digit 8 gives ottanta.
        EXPECT_EQ(UnitWords[11], "undici");
        EXPECT_EQ(TenWords[8], "ottanta");
        EXPECT_EQ(LargeNumberWords[3], "milioni");
        EXPECT_EQ(ValueKeyword, "VALORE");
        EXPECT_EQ(PageCharset, 1);
        EXPECT_EQ(PrintJobActive, 0);
        EXPECT_TRUE(CurrentValue.isEmpty());
        ASSERT_NE(ScratchList, nullptr);
        ASSERT_NE(OpenPreviews, nullptr);
        EXPECT_TRUE(OpenPreviews->empty());
        EXPECT_EQ(PrepareStream, nullptr);
        ASSERT_NE(PrinterSettings, nullptr);
    }
    // Pointers must be null after the end, not merely freed, so that nothing can use them between
    // two runs of the engine.
    EXPECT_EQ(ScratchList, nullptr);
    EXPECT_EQ(OpenPreviews, nullptr);
    EXPECT_EQ(CheckerBitmap, nullptr);
    EXPECT_EQ(BandNames[0], "");
    EXPECT_EQ(ValueKeyword, "");
}

// A pixel is white when x + y is even and silver when it is odd: 7 + 7 = 14 is white, 6 + 3 = 9 is
// silver.
TEST(EngineState, CheckerBitmapAlternatesWhiteAndSilver)
{
    EngineScope engine;
    ASSERT_NE(CheckerBitmap, nullptr);
    EXPECT_EQ(CheckerBitmap->Width(), 8);
    EXPECT_EQ(CheckerBitmap->Height(), 8);
    EXPECT_EQ(CheckerBitmap->PixelColor(0, 0), 0xFFFFFF);
    EXPECT_EQ(CheckerBitmap->PixelColor(1, 0), 0xC0C0C0);
    EXPECT_EQ(CheckerBitmap->PixelColor(0, 1), 0xC0C0C0);
    EXPECT_EQ(CheckerBitmap->PixelColor(7, 7), 0xFFFFFF);
    EXPECT_EQ(CheckerBitmap->PixelColor(6, 3), 0xC0C0C0);
}

namespace {
// These live outside the test because the hook lambdas capture nothing and so cannot reach its
// local variables.
int progressCreated = 0;
int progressFreed = 0;
int previewsFreed = 0;
int progressStandIn = 0;
} // namespace

TEST(EngineState, WindowsOfLaterModulesGoThroughTheirHooks)
{
    // The hooks have to be in place before the scope opens, since starting the engine creates the
    // progress form, and must stay until it closes, since ending the engine frees the windows.
    const TEngineHooks saved = EngineHooks;
    EngineHooks.CreateProgressForm = [] {
        ++progressCreated;
        return reinterpret_cast<TProgressForm*>(&progressStandIn);
    };
    EngineHooks.FreeProgressForm = [](TProgressForm* form) {
        EXPECT_EQ(form, reinterpret_cast<TProgressForm*>(&progressStandIn));
        ++progressFreed;
    };
    EngineHooks.FreePreview = [](TznPreview*) { ++previewsFreed; };
    int a = 0;
    int b = 0;
    {
        EngineScope engine;
        EXPECT_EQ(progressCreated, 1);
        EXPECT_EQ(ProgressForm, reinterpret_cast<TProgressForm*>(&progressStandIn));
        auto* first = reinterpret_cast<TznPreview*>(&a);
        auto* second = reinterpret_cast<TznPreview*>(&b);
        // The first preview is listed twice. Freeing it once per entry would count 3 and, with a
        // real window, delete it twice.
        OpenPreviews->assign({first, second, first});
    }
    EngineHooks = saved;
    EXPECT_EQ(progressFreed, 1);
    EXPECT_EQ(previewsFreed, 2); // each window once
    EXPECT_EQ(ProgressForm, nullptr);
}

namespace {
int librariesFreed = 0;
// Counts its own destruction and does nothing else, since only the lifetime of a library matters
// here.
class CountedLibrary : public TznFunctionLibrary {
public:
    ~CountedLibrary() override { ++librariesFreed; }
    TStringList& FunctionNames() override { return names_; }
    void CallFunction(int32_t, const Variant&, const Variant&, const Variant&, Variant&) override {}

private:
    TStringList names_;
};
} // namespace

TEST(EngineState, EndFreesTheRegisteredFunctionLibraries)
{
    librariesFreed = 0;
    {
        EngineScope engine;
        // The registered libraries belong to the engine from here on, so the test must not delete
        // them. The count has to agree with the slots filled.
        FunctionLibraries[0] = new CountedLibrary();
        FunctionLibraries[1] = new CountedLibrary();
        FunctionLibraryCount = 2;
    }
    EXPECT_EQ(librariesFreed, 2);
    EXPECT_EQ(FunctionLibraryCount, 0);
    EXPECT_EQ(FunctionLibraries[0], nullptr);
    EXPECT_EQ(FunctionLibraries[1], nullptr);
}

TEST(EngineState, UnknownAddInShowsItsBoxAndAbortsSilently)
{
    EngineScope engine;
    // Records message boxes so that the test can read their text, caption and icon.
    ScopedMessageBoxRecorder boxes;
    // EAbort carries no message for the user, because the box has already told them what is
    // missing.
    EXPECT_THROW(CreateViewObject(okAddIn, "TMyView"), EAbort);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Oggetto non trovato : TMyView.\n\rUn componente avanzato presente nel report, "
                                 "\n\rnon è stato inserito nel programma che ne fa uso.");
    EXPECT_EQ(boxes.Last().caption, "Errore");
    EXPECT_EQ(boxes.Last().icon, MessageIcon::Error);
}

TEST(EngineState, RegisteredAddInIsFoundByItsExactClassName)
{
    EngineScope engine;
    ScopedMessageBoxRecorder boxes;
    // The factory leaves ObjectType alone, yet the view must come back marked okAddIn.
    AddInRegistry[0].ObjectClass = {"TMyView", [](TznReport* report) -> TznView* { return new TznView(report); }};
    AddInCount = 1;
    TznView* view = CreateViewObject(okAddIn, "TMyView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ObjectType, okAddIn);
    // The caller owns the view that is returned and has to free it.
    delete view;
    // The class name is compared with case, so this spelling is unknown and produces the only box
    // of the test.
    EXPECT_THROW(CreateViewObject(okAddIn, "tmyview"), EAbort);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST(EngineState, OtherKinds)
{
    EngineScope engine;
    // Kinds with no class behind them give null instead of an exception, so callers must check the
    // result.
    EXPECT_EQ(CreateViewObject(7, ""), nullptr);
    EXPECT_EQ(CreateViewObject(200, ""), nullptr);
    TznView* view = CreateViewObject(okSubReport, "");
    ASSERT_NE(dynamic_cast<TznSubReportView*>(view), nullptr);
    EXPECT_EQ(view->ObjectType, okSubReport);
    EXPECT_EQ(view->Report, CurrentReport);
    delete view;
}

} // namespace zn
