#pragma once
// ZN_Expr: the expression evaluator of report texts. It knows numbers,
// quoted strings, parentheses, the binary operators, a unary sign and NOT;
// every name it meets goes to the one value callback.
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zn {

// The value callback: a name, the raw texts of its arguments (nullptr when
// the name has no argument list; an empty list for "f()"), and the value to
// fill. The value arrives empty; leaving it empty means the name is unknown.
// Arguments are not evaluated: the callback evaluates those it needs with
// EvaluateExpression.
using TExprValueEvent =
    std::function<void(const std::string& name, const std::vector<std::string>* args, Variant& value)>;

// The evaluator. There is one for the process (created on first use);
// an evaluation keeps its position and intermediate values in its own
// call, so the callback may evaluate further expressions.
class TznExpr {
public:
    // Evaluates text (whose parentheses have been checked) into value.
    void Evaluate(const std::string& text, Variant& value);

    // Shared so that a callback replaced while it runs stays alive until it returns.
    std::shared_ptr<const TExprValueEvent> OnGetValue;
    const void* OnGetValueOwner = nullptr;
    // 0: a failing operator raises; any other value: it gives the integer 0.
    uint8_t ErrorMode = 0;
};

// Sets the error mode (0 raises on a failing operator, 1 gives 0 instead).
void SetExprErrorMode(uint8_t mode);

// Installs the one value callback, replacing the previous one. An owner may
// be named so that it can later remove its own callback (and only its own).
void SetExprValueHandler(TExprValueEvent handler, const void* owner = nullptr);

// Removes the callback when owner installed it; every name is then unknown.
void RemoveExprValueHandler(const void* owner);

// Checks the parentheses of text and evaluates it into value. Raises
// zn::Exception with the evaluator's message on any failure; value is then
// undefined.
void EvaluateExpression(const std::string& text, Variant& value);

} // namespace zn
