// The report's resolver, driven through the evaluator as report texts use it.
#include "expr/ResolveIdentifier.h"

#include "build/BandCounters.h"
#include "expr/Expr.h"
#include "expr/VariantPrinter.h"
#include "model/EngineScope.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/Report.h"
#include "model/Values.h"
#include "platform/Component.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace zn {
namespace {

using ::testing::HasSubstr;

// The full message is this prefix, the upper-cased name, a space, the argument texts in
// parentheses and a closing "\r", as in "SQRT (-1)\r".
constexpr const char* ParameterError = "\rTipi di parametri errati nella funzione: ";
constexpr const char* CountError = "\rE' stato inserito un numero di parametri errato per la funzione : ";

// Stand-in for a run-time band: the resolver only hands it to the counters.
struct FakeCounters {
    int32_t first = 0;
    int32_t second = 0;
};

// Turns the band pointer back into the FakeCounters it was cast from. This holds only while the
// resolver passes the band on without reading it, because no real band exists behind it.
const FakeCounters& Fake(const TznBand& band) { return reinterpret_cast<const FakeCounters&>(band); }

// A page in these tests is a real TznPage, so its counters cannot travel in the pointer as the
// band's do. The page hooks read them from here, and the test sets this before it evaluates
// anything.
const FakeCounters* pageCounters_ = nullptr;

// A report on the data module "Form1", which also owns the data set
// "Orders": record 1 holds values, record 2 only nulls.
class ResolveTest : public ::testing::Test {
protected:
    // Builds the object tree once for each test. Names matter here: the resolver finds the data
    // set as "Orders" or "Form1.Orders" through the owner of the report, so both objects get the
    // form as owner.
    ResolveTest()
    {
        form_.SetName("Form1");
        orders_ = new TMemDataSet(&form_);
        orders_->SetName("Orders");
        orders_->AddField("Amount", ftInteger);
        orders_->AddField("Name", ftString);
        orders_->AddField("Price", ftFloat);
        orders_->AddField("Total", ftBCD);
        orders_->AddField("Paid", ftBoolean);
        orders_->AddField("Due", ftDate);
        orders_->AddField("Note", ftMemo);
        orders_->AddField("Unit Price", ftFloat);
        // The values follow the order of the AddField calls. The currency 15000 counts
        // ten-thousandths and is therefore 1.5.
        orders_->AppendRecord({12, "Rossi", 2.5, Variant::FromCurrency(15000), true, Variant::FromDate(45000),
                               "nota", 3.25});
        orders_->AppendRecord({});
        orders_->Open();
        report_ = new TznReport(&form_);
        report_->SetName("Report1");
    }

    // The resolver reads its context from global build state, so all of it is put to "no build
    // running". Page order and counter hooks are saved and not cleared, because tests replace them
    // and TearDown puts them back.
    void SetUp() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
        BuildingReport = nullptr;
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CurrentView = nullptr;
        CollectBand = nullptr;
        PreparedPageNo = 0;
        TotalPages = 0;
        savedPageOrder_ = PageOrder;
        savedCounters_ = BandCounters;
    }

    // Some tests point CurrentBand, CurrentPage or CollectBand at their own local variables. Those
    // are gone by now, so the pointers have to be cleared before another test runs.
    void TearDown() override
    {
        BuildFailed = 0;
        BuildErrorText.clear();
        BuildingReport = nullptr;
        CurrentPage = nullptr;
        CurrentBand = nullptr;
        CollectBand = nullptr;
        PreparedPageNo = 0;
        TotalPages = 0;
        PageOrder = savedPageOrder_;
        BandCounters = savedCounters_;
    }

    static Variant Eval(const std::string& text)
    {
        Variant value;
        EvaluateExpression(text, value);
        return value;
    }

    // For svExpression the field argument carries the text of the expression and not a field name.
    // The returned reference belongs to the report's list.
    TznValue& AddValue(const std::string& name, TValueKind kind, int32_t special = 0,
                       const std::string& dataSet = "", const std::string& field = "")
    {
        const int index = report_->Values->AddValue();
        report_->Values->SetName(index, name);
        TznValue& value = *report_->Values->Items(index);
        value.Kind = kind;
        // The index is passed as a plain integer and cast, so that a test can store a number
        // outside the enumeration, such as 42.
        value.SpecialIndex = static_cast<TSpecialValue>(special);
        value.DataSetName = dataSet;
        value.FieldName = field;
        return value;
    }

    // Declared before form_, so it is constructed first and destroyed last: the report and the
    // data set are freed while the engine still exists.
    EngineScope engine_;
    TDataModule form_;
    TMemDataSet* orders_ = nullptr; // owned by form_
    TznReport* report_ = nullptr;   // owned by form_

private:
    std::array<uint16_t, PageOrderSize> savedPageOrder_{};
    TBandCounters savedCounters_;
};

TEST_F(ResolveTest, SpecialNamesReadTheBuildState)
{
    TznPage page(9, 2100, 2970, 0);
    // The four counters all have different values, so a special name wired to the wrong hook gives
    // a visibly wrong number.
    FakeCounters band{4, 9};
    FakeCounters pageCounters{2, 5};
    BandCounters.LineNo = [](const TznBand& b) { return Fake(b).first; };
    BandCounters.LineThroughNo = [](const TznBand& b) { return Fake(b).second; };
    BandCounters.ColumnNo = [](const TznPage&) { return pageCounters_->first; };
    BandCounters.CurrentNo = [](const TznPage&) { return pageCounters_->second; };
    pageCounters_ = &pageCounters;
    CurrentBand = reinterpret_cast<TznBand*>(&band);
    CurrentPage = &page;
    // Pages are counted from 0 here while PAGE# starts at 1, hence the 3 expected below.
    PreparedPageNo = 2;
    TotalPages = 7;
    StartDate = EncodeDate(2024, 3, 15);
    StartTime = EncodeTime(10, 30, 0, 0);

    EXPECT_EQ(Eval("PAGE#"), Variant(3));
    EXPECT_EQ(Eval("DATE"), Variant::FromDate(EncodeDate(2024, 3, 15)));
    EXPECT_EQ(Eval("TIME"), Variant::FromDate(EncodeTime(10, 30, 0, 0)));
    EXPECT_EQ(Eval("LINE#"), Variant(4));
    EXPECT_EQ(Eval("LINETHROUGH#"), Variant(9));
    EXPECT_EQ(Eval("COLUMN#"), Variant(2));
    EXPECT_EQ(Eval("CURRENT#"), Variant(5));
    EXPECT_EQ(Eval("TOTALPAGES"), Variant(7));
    // Trimmed, ASCII case ignored, bracketed or bare.
    EXPECT_EQ(Eval("[ page# ]"), Variant(3));
    EXPECT_EQ(Eval("[\tTotalPages\r\n]"), Variant(7));
    // The counter itself is an integer, but arithmetic gives a real number: 4 + 1 is compared with
    // 5.0.
    EXPECT_EQ(Eval("line# + 1"), Variant(5.0));
}

// SetUp leaves CurrentBand and CurrentPage null. A text evaluated outside a build therefore reads
// 0 from the counters instead of failing.
TEST_F(ResolveTest, CountersOutsideABuildReadZero)
{
    EXPECT_EQ(Eval("LINE#"), Variant(0));
    EXPECT_EQ(Eval("LINETHROUGH#"), Variant(0));
    EXPECT_EQ(Eval("COLUMN#"), Variant(0));
    EXPECT_EQ(Eval("CURRENT#"), Variant(0));
}

TEST_F(ResolveTest, InterleavedPageNumbersFollowThePageOrder)
{
    PageOrder.fill(0xFFFF);
    // Entry i names the page that comes out at position i + 1. Prepared page 0 stands in entry 1,
    // so its PAGE# is 2, and prepared page 2 stands in entry 0 and gets 1.
    PageOrder[0] = 2;
    PageOrder[1] = 0;
    PageOrder[2] = 1;
    BuildingReport = report_;
    report_->InterleavePages = -1;
    report_->InterleavedPageNumbers = -1;

    PreparedPageNo = 0;
    EXPECT_EQ(Eval("PAGE#"), Variant(2));
    PreparedPageNo = 2;
    EXPECT_EQ(Eval("PAGE#"), Variant(1));
    // A page the order does not list keeps its plain number.
    PreparedPageNo = 500;
    // The search gives 0 for a page that is not listed, and the plain number 500 + 1 is used in
    // its place.
    EXPECT_EQ(Eval("PAGE#"), Variant(501));
    // Both options are needed.
    report_->InterleavedPageNumbers = 0;
    PreparedPageNo = 0;
    // With one option off the order is ignored: page 0 reads 1, where the order would have given
    // 2.
    EXPECT_EQ(Eval("PAGE#"), Variant(1));
}

TEST_F(ResolveTest, ValueAndValoreGiveTheCurrentValue)
{
    // SetUp does not touch CurrentValue, so this test empties it before the first check and again
    // at the end.
    CurrentValue = Variant();
    EXPECT_THROW(Eval("VALUE"), Exception); // no value before any preparation
    CurrentValue = Variant::Null();
    // Null is a value and is handed on, unlike the empty variant above, which counts as no answer
    // and makes the name fail as unknown.
    EXPECT_EQ(Eval("[Valore]"), Variant::Null());
    EXPECT_EQ(Eval("value"), Variant::Null());
    CurrentValue = Variant(42.5);
    EXPECT_EQ(Eval("[ VALORE ]"), Variant(42.5));
    EXPECT_EQ(Eval("Value"), Variant(42.5));
    CurrentValue = Variant();
}

TEST_F(ResolveTest, PiUnlessAReportValueHasThatName)
{
    EXPECT_EQ(Eval("pi"), Variant(std::numbers::pi));
    // Report values are looked up before the constant, without regard to case, so a report that
    // defines "Pi" gets its own number.
    AddValue("Pi", vkSpecial, svExpression, "", "3");
    EXPECT_EQ(Eval("PI"), Variant(3.0));
}

TEST_F(ResolveTest, FieldsOfANamedDataSet)
{
    EXPECT_EQ(Eval("Orders.Amount"), Variant(12));
    EXPECT_EQ(Eval("[orders.name]"), Variant("Rossi"));
    // The quotes let a field name with a space be used without brackets, where the space would
    // otherwise end the name.
    EXPECT_EQ(Eval("Orders.\"Unit Price\""), Variant(3.25));
    EXPECT_EQ(Eval("[Form1.Orders.Price]"), Variant(2.5));
    // A boolean field gives 1 or 0.
    EXPECT_EQ(Eval("[Orders.Paid]"), Variant(1));
}

TEST_F(ResolveTest, NullFieldsByFamily)
{
    // Records count from 1, so this moves to the one with nulls. Numbers and booleans then read as
    // 0 and strings as "", which keeps sums and concatenations working; memo and date fields stay
    // Null.
    orders_->SetRecNo(2);
    EXPECT_EQ(Eval("[Orders.Amount]"), Variant(0));
    EXPECT_EQ(Eval("[Orders.Price]"), Variant(0));
    EXPECT_EQ(Eval("[Orders.Total]"), Variant(0));
    EXPECT_EQ(Eval("[Orders.Paid]"), Variant(0));
    EXPECT_EQ(Eval("[Orders.Name]"), Variant(""));
    EXPECT_EQ(Eval("[Orders.Note]"), Variant::Null());
    // A null date prints as the empty text, not as the day 0.
    EXPECT_EQ(Eval("[Orders.Due]"), Variant::Null());
}

TEST_F(ResolveTest, NameStepErrorsPassToTheCaller)
{
    // "Report1" is a component of the report's owner but no data set.
    EXPECT_THROW(Eval("[Report1.Title]"), Exception);
    // The exception goes straight to the caller and is not recorded. Only failing function calls
    // turn into build errors.
    EXPECT_FALSE(BuildFailed);
}

TEST_F(ResolveTest, ADataSetNameGivesItselfUpperCased)
{
    // The result is the name as it was written, trimmed and upper-cased, and not the contents of
    // the data set.
    EXPECT_EQ(Eval("[Form1.Orders]"), Variant("FORM1.ORDERS"));
    EXPECT_EQ(Eval("[ form1.orders ]"), Variant("FORM1.ORDERS"));
}

TEST_F(ResolveTest, ReportValuesByKind)
{
    PreparedPageNo = 4;
    TotalPages = 7;
    AddValue("Nothing", vkNone);
    AddValue("Amount", vkDataField, 0, "Orders", "Amount");
    AddValue("Spaced", vkDataField, 0, "Form1.Orders", "Unit Price");
    // The name of this value is also a special name. Its field does not exist, so the lookup does
    // not end at the value but goes on and finds the page total, 7.
    AddValue("TotalPages", vkDataField, 0, "Orders", "Missing");
    AddValue("Page", vkSpecial, svPageNo);
    AddValue("Double", vkSpecial, svExpression, "", "[Amount] * 2");
    AddValue("OutOfRange", vkSpecial, 42);
    AddValue("OddKind", static_cast<TValueKind>(7), svPageNo);

    EXPECT_EQ(Eval("[Nothing]"), Variant::Null());
    EXPECT_EQ(Eval("[amount]"), Variant(12));
    EXPECT_EQ(Eval("[Spaced]"), Variant(3.25));
    // A field that is not there: the value's own name goes on being looked up.
    EXPECT_EQ(Eval("[TotalPages]"), Variant(7));
    EXPECT_EQ(Eval("[Page]"), Variant(5));
    // The expression of the value is evaluated through the same resolver, which finds Amount as
    // 12; the multiplication makes it the real number 24.
    EXPECT_EQ(Eval("[Double]"), Variant(24.0));
    EXPECT_EQ(Eval("[OutOfRange]"), Variant::Null());
    // A kind outside the enumeration gives Null even though its special index is a valid one, so
    // the kind is decided first.
    EXPECT_EQ(Eval("[OddKind]"), Variant::Null());
}

TEST_F(ResolveTest, AValueNamingItselfEndsInAnError)
{
    // Each lookup of Loop evaluates its expression, which looks up Loop again. A limit on the
    // nesting depth ends this with an exception instead of a stack overflow.
    AddValue("Loop", vkSpecial, svExpression, "", "[Loop] + 1");
    try {
        Eval("[Loop]");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_THAT(e.message(), HasSubstr("Troppi livelli di annidamento"));
    }

    AddValue("Wrapped", vkSpecial, svExpression, "", "ABS([Wrapped])");
    // Here a function call lies in the cycle. The innermost ABS to fail catches the nesting error
    // and records it as a parameter error, so the evaluation ends with Null and a failed build
    // instead of an exception.
    EXPECT_EQ(Eval("[Wrapped]"), Variant::Null());
    EXPECT_TRUE(BuildFailed);
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "ABS ([Wrapped])"));
}

TEST_F(ResolveTest, OnGetValueAnswersReportValuesFirst)
{
    AddValue("Total", vkDataField, 0, "Orders", "Amount");
    std::vector<std::string> asked;
    std::optional<Variant> answer;
    report_->OnGetValue = [&](const std::string& name, Variant& value) {
        // The handler gets the name without brackets and blanks but in the case used by the text,
        // not in that of the report value: "toTal" arrives unchanged.
        asked.push_back(name);
        if (answer)
            value = *answer;
    };

    answer = Variant::Null();
    // Null assigned by the handler is an answer and hides the field's 12. Only a value left
    // unassigned lets the kind decide, as the reset answer shows further down.
    EXPECT_EQ(Eval("[ total ]"), Variant::Null());
    answer = Variant(true);
    // A boolean answer is turned into 1 or 0, as it is for a boolean field.
    EXPECT_EQ(Eval("toTal"), Variant(1));
    answer.reset();
    EXPECT_EQ(Eval("[Total]"), Variant(12)); // nothing assigned: the kind decides
    EXPECT_EQ(Eval("PAGE#"), Variant(1));    // no report value: not asked
    EXPECT_EQ(asked, (std::vector<std::string>{"total", "toTal", "Total"}));
}

struct UserCall {
    std::string name;
    Variant p1, p2, p3;
};

TEST_F(ResolveTest, OnUserFunctionGetsWhatNothingElseKnows)
{
    std::vector<UserCall> calls;
    std::optional<Variant> answer = Variant("x");
    report_->OnUserFunction = [&](const std::string& name, const Variant& p1, const Variant& p2,
                                  const Variant& p3, Variant& value) {
        calls.push_back({name, p1, p2, p3});
        if (answer)
            value = *answer;
    };

    // Only the first three arguments are evaluated and passed on. LN(0) would have recorded a
    // build error and [Nowhere] would have reached this handler as a call of its own; the checks
    // at the end exclude both.
    EXPECT_EQ(Eval(" Mine( 1, 'a', 2+3, LN(0), [Nowhere])"), Variant("x"));
    EXPECT_EQ(Eval("[ Other ]"), Variant("x"));
    answer = Variant(false);
    EXPECT_EQ(Eval("Flag()"), Variant(0));
    answer.reset();
    // The user function is asked but assigns nothing, so the name stays unknown and raises.
    EXPECT_THROW(Eval("Unknown(1)"), Exception);

    // Mine, Other, Flag and Unknown: the call without an answer is counted too.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "Mine");
    EXPECT_EQ(calls[0].p1, Variant(1.0));
    EXPECT_EQ(calls[0].p2, Variant("a"));
    EXPECT_EQ(calls[0].p3, Variant(5.0));
    EXPECT_EQ(calls[1].name, "Other");
    EXPECT_TRUE(calls[1].p1.isEmpty() && calls[1].p2.isEmpty() && calls[1].p3.isEmpty());
    EXPECT_EQ(calls[2].name, "Flag");
    EXPECT_TRUE(calls[2].p1.isEmpty());
    EXPECT_FALSE(BuildFailed);
}

TEST_F(ResolveTest, FunctionNamesIgnoreCaseAndNeedTheirParentheses)
{
    EXPECT_EQ(Eval("str(2.5)"), Eval("STR(2.5)"));
    EXPECT_EQ(Eval("  Str  (1)"), Variant("1"));
    // Without parentheses STR is an ordinary name. Nothing answers to it, so it raises like any
    // unknown name and records no build error.
    EXPECT_THROW(Eval("[STR]"), Exception);
    EXPECT_FALSE(BuildFailed);
}

TEST_F(ResolveTest, AWrongCountIsStillOfferedToTheUserFunction)
{
    std::string called;
    report_->OnUserFunction = [&](const std::string& name, const Variant& p1, const Variant& p2, const Variant&,
                                  Variant& value) {
        called = name;
        value = VarAdd(p1, p2);
    };
    // The built-in STR takes one argument, so it records the count error and assigns nothing. The
    // name then goes to the user function as "Str", the way it was written, and 1 + 2 gives the
    // result. The recorded error remains.
    EXPECT_EQ(Eval("Str(1, 2)"), Variant(3.0));
    EXPECT_EQ(called, "Str");
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(CountError) + "STR"));
}

TEST_F(ResolveTest, AFailingFunctionRecordsItsArgumentTexts)
{
    EXPECT_EQ(Eval("SQRT(-1)"), Variant::Null());
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "SQRT (-1)\r"));

    // The second call needs a clean state: after a build error further expressions give Null, and
    // a new message would not be recorded.
    BuildFailed = 0;
    BuildErrorText.clear();
    EXPECT_EQ(Eval("copy('abc', 'x', 1)"), Variant::Null());
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "COPY ('abc', 'x', 1)\r"));
}

TEST_F(ResolveTest, AfterABuildErrorNothingRaisesOnTopOfIt)
{
    int userCalls = 0;
    report_->OnUserFunction = [&](const std::string&, const Variant&, const Variant&, const Variant&,
                                  Variant& value) {
        ++userCalls;
        value = 1;
    };
    // The argument fails again when it is offered to the user function.
    EXPECT_EQ(Eval("LN(1/0) + 1"), Variant(2.0));
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "LN (1/0)\r"));
    EXPECT_EQ(userCalls, 1);

    const std::string firstError = BuildErrorText;
    // Once the build has failed even a constant gives Null. The user function is no longer asked,
    // as its count staying at 1 shows, and the first message is kept.
    EXPECT_EQ(Eval("PI"), Variant::Null());
    EXPECT_EQ(Eval("[Nowhere] + 1"), Variant::Null());
    EXPECT_EQ(Eval("SQRT(-1)"), Variant::Null());
    EXPECT_EQ(userCalls, 1);
    EXPECT_EQ(BuildErrorText, firstError);
}

TEST_F(ResolveTest, InThePrePassAFunctionFailingInsideIfStopsNothing)
{
    int band = 0;
    // Only tested for being set, so the address of a local int will do.
    CollectBand = reinterpret_cast<TznBand*>(&band);
    // Every argument is evaluated and IF gives 1; the failing calls inside
    // it (a parameter failure, a wrong count, one nested in a further IF)
    // record no build error.
    EXPECT_EQ(Eval("IF([Orders.Amount], LN(0), 2)"), Variant(1));
    EXPECT_EQ(Eval("IF(1, STR(1, 2), SQRT(-1))"), Variant(1));
    // The inner IF gives 1 in spite of the failing SQRT, the outer one gives 1 as well, and adding
    // 1 makes 2.
    EXPECT_EQ(Eval("IF(0, IF(0, 1, SQRT(-1)), 1) + 1"), Variant(2.0));
    EXPECT_FALSE(BuildFailed);
    EXPECT_EQ(BuildErrorText, "");

    // Outside IF's arguments a failing call still stops the build.
    EXPECT_EQ(Eval("LN(0)"), Variant::Null());
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "LN (0)\r"));
}

TEST_F(ResolveTest, WhileBuildingTheBranchTakenByIfRecordsItsFailure)
{
    // The condition 2 selects the third argument. LN fails first and is recorded; that IF fails
    // with it adds no second message, so the text names the innermost cause.
    EXPECT_EQ(Eval("IF(2, 'a', LN(0))"), Variant::Null());
    EXPECT_THAT(BuildErrorText, HasSubstr(std::string(ParameterError) + "LN (0)\r"));
    EXPECT_EQ(BuildErrorText.find("IF ("), std::string::npos) << "the first error is kept";
}

// A library that knows one name and answers with its first argument
// times a factor.
class FakeLibrary : public TznFunctionLibrary {
public:
    FakeLibrary(const std::string& name, int factor) : factor_(factor)
    {
        names_.SetSorted(true);
        names_.Add(name);
    }
    TStringList& FunctionNames() override { return names_; }
    // The list holds a single name, so a match arrives as index 0. The second and third parameters
    // are not used.
    void CallFunction(int32_t index, const Variant& p1, const Variant&, const Variant&, Variant& value) override
    {
        lastIndex = index;
        value = VarMul(p1, Variant(factor_));
    }
    // Stays at -1 until the library is called, which shows the test which library answered.
    int32_t lastIndex = -1;

private:
    TStringList names_;
    int factor_;
};

TEST_F(ResolveTest, LibrariesComeBeforeTheUserFunction)
{
    auto* first = new FakeLibrary("TWICE", 2);
    auto* second = new FakeLibrary("twice", 3);
    auto* third = new FakeLibrary("Thrice", 3);
    // The engine deletes the registered libraries when it ends, so they have to come from new and
    // must not be deleted by the test.
    FunctionLibraries[0] = first; // freed by the engine's end
    FunctionLibraries[1] = second;
    FunctionLibraries[2] = third;
    // The count has to match the slots filled above, as it tells how many entries of the array are
    // in use.
    FunctionLibraryCount = 3;
    bool userCalled = false;
    report_->OnUserFunction = [&](const std::string&, const Variant&, const Variant&, const Variant&, Variant&) {
        userCalled = true;
    };

    // Both of the first two libraries know the name when case is ignored. The lower slot wins,
    // giving 21 * 2 = 42 and not 63, and the second library is never called.
    EXPECT_EQ(Eval(" Twice (21)"), Variant(42.0));
    EXPECT_EQ(first->lastIndex, 0);
    EXPECT_EQ(second->lastIndex, -1);
    // Neither of the first two knows this name, so the search goes on to the third slot: 2 * 3 is
    // 6.
    EXPECT_EQ(Eval("thrice(2)"), Variant(6.0));
    EXPECT_FALSE(userCalled);
}

} // namespace
} // namespace zn
