// Evaluations per second of typical report expressions.
#include "expr/Expr.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Two field values, as a resolver would answer them.
void installFields()
{
    // A null args means a plain name, otherwise a function call. Arguments arrive as unevaluated
    // text, so ROUND evaluates its own, which comes back into this handler for the fields.
    zn::SetExprValueHandler([](const std::string& name, const std::vector<std::string>* args, zn::Variant& value) {
        if (args) {
            if (name == "ROUND" && args->size() == 1) {
                zn::Variant v;
                zn::EvaluateExpression((*args)[0], v);
                value = zn::Variant(v.toInt64());
            }
            return;
        }
        if (name == "Quantita")
            value = zn::Variant(int64_t{12});
        else if (name == "Prezzo")
            value = zn::Variant(3.75);
    });
}

void evaluate(benchmark::State& state, const std::string& text)
{
    installFields();
    zn::Variant value;
    for (auto _ : state) {
        zn::EvaluateExpression(text, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    // Takes the handler out again, so that it does not outlast this benchmark.
    zn::SetExprValueHandler(nullptr);
}

// With the installed values this is 12 * 3.75 * 1.22 - 5 = 49.9.
void BM_TypicalExpression(benchmark::State& state) { evaluate(state, "[Quantita] * [Prezzo] * 1.22 - 5"); }
BENCHMARK(BM_TypicalExpression);

void BM_Condition(benchmark::State& state) { evaluate(state, "([Quantita] > 10) AND ([Prezzo] <= 100)"); }
BENCHMARK(BM_Condition);

// The argument gives 45, so the whole expression gives 46.
void BM_FunctionCall(benchmark::State& state) { evaluate(state, "ROUND([Quantita] * [Prezzo]) + 1"); }
BENCHMARK(BM_FunctionCall);

void BM_TextJoin(benchmark::State& state)
{
    // Quantita stands in quotes here, not in brackets, so three text literals are joined.
    evaluate(state, "'Totale: ' + 'Quantita' + ' pezzi'");
}
BENCHMARK(BM_TextJoin);

} // namespace
