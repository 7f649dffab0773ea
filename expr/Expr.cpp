/*
 * Evaluates a text expression while reading it, by recursive descent and without building a tree.
 * EvaluateExpression first checks the parentheses of the whole text, then the evaluator runs a
 * Parser that goes down from comparisons through sums and terms to single operands. Names and
 * calls are handed to the installed handler, which fills in their value. One evaluator, made on
 * first use, holds the handler, its owner and the error mode for all callers, and a shared depth
 * counter spans nested evaluations. Failures are thrown as Exception, except that a failed
 * operator can give 0 instead, depending on ErrorMode.
 */
#include "expr/Expr.h"

#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace zn {

namespace {

// The parenthesis message is followed by the whole text, the other three by the text from the
// start of the innermost group.
const char kParenthesisError[] = "Numero errato di parentesi nell'espressione : ";
const char kUnknownIdentifier[] = "Identificatore sconosciuto: ";
const char kIncompatibleTypes[] = "Tipo di dati incompatibili nell'espressione: ";
const char kTooDeep[] = "Troppi livelli di annidamento nell'espressione: ";

// Nesting of groups, signs, NOT and evaluations started from the callback,
// across every evaluation now running. Bounded so that deep or
// self-referencing expressions end in an error, never in a stack overflow.
constexpr int kMaxDepth = 256;
// A plain counter without locking, so evaluations have to stay on one thread.
int runningDepth = 0;

// Hands out the slot itself, so that a caller can see whether an evaluator exists without creating
// one.
std::unique_ptr<TznExpr>& evaluatorSlot()
{
    static std::unique_ptr<TznExpr> instance;
    return instance;
}

TznExpr& exprEvaluator()
{
    std::unique_ptr<TznExpr>& slot = evaluatorSlot();
    if (!slot)
        slot = std::make_unique<TznExpr>();
    return *slot;
}

bool isBlank(char c)
{
    // Codes 1 to 32 count as blank. Code 0 does not, so a zero byte inside the text stops the
    // reader as an unknown character.
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Points and "#" belong to names, so "a.b" is a single name and not two operands.
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '#'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Where a character stands for the scans that look past quoted parts and
// bracketed names: inside one of them, brackets and quotes of the other
// kinds are plain characters.
enum class Span { None, SingleQuote, DoubleQuote, Bracket };

// Advances the span state over c; true when c is outside every span and
// opened none (so it counts as an operator character).
bool stepSpan(Span& span, char c)
{
    switch (span) {
    case Span::SingleQuote:
        if (c == '\'')
            span = Span::None;
        return false;
    case Span::DoubleQuote:
        if (c == '"')
            span = Span::None;
        return false;
    case Span::Bracket:
        if (c == ']')
            span = Span::None;
        return false;
    case Span::None:
        break;
    }
    // An opening mark is itself not an operator character, hence false. A doubled quote as in
    // 'it''s' closes the span and opens it again at once, which leaves the right state.
    if (c == '\'')
        span = Span::SingleQuote;
    else if (c == '"')
        span = Span::DoubleQuote;
    else if (c == '[')
        span = Span::Bracket;
    else
        return true;
    return false;
}

void checkParentheses(const std::string& text)
{
    Span span = Span::None;
    int depth = 0;
    for (char c : text) {
        if (!stepSpan(span, c))
            continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Stopping at -1 keeps the count from recovering: ")(" would otherwise end at 0 and
            // pass. Brackets inside quotes are not counted, so "f('(')" is balanced.
            if (--depth < 0)
                break;
        }
    }
    if (depth != 0)
        throw Exception(kParenthesisError + text);
}

// The number divided by 10 is the precedence level: 1005 gives 100, 102 gives 10, 15 gives 1, and
// opNone gives 0, which matches no level. A new operator must get a number in the range of its
// level. AND ranks with "*" and OR with "+", so comparisons joined by them need parentheses: "a =
// 1 AND b = 2" is read as "(a = (1 AND b)) = 2".
enum Operator : int {
    opNone = 0,
    opPower = 1000,
    opMultiply = 1001,
    opDivide = 1002,
    opAnd = 1003,
    opMod = 1004,
    opIntDiv = 1005,
    opAdd = 100,
    opSubtract = 101,
    opOr = 102,
    opEqual = 10,
    opGreaterEqual = 11,
    opGreater = 12,
    opLessEqual = 13,
    opNotEqual = 14,
    opLess = 15,
};

constexpr int levelOf(int op) { return op / 10; }
constexpr int kMultiplyLevel = 100;
constexpr int kAddLevel = 10;
constexpr int kCompareLevel = 1;

class DepthGuard {
public:
    DepthGuard(const std::string& text, size_t start)
    {
        // Throwing before the increment keeps the count balanced, because the destructor does not
        // run for an object whose constructor threw.
        if (runningDepth >= kMaxDepth)
            throw Exception(kTooDeep + text.substr(start));
        ++runningDepth;
    }
    ~DepthGuard() { --runningDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// One evaluation of one text. "start" is where the innermost expression or
// group being read begins: the messages quote the text from there on.
class Parser {
public:
    Parser(TznExpr& evaluator, const std::string& text) : evaluator_(evaluator), text_(text) {}

    Variant run() { return subExpression(false); }

private:
    // Group is true after a consumed "(", and only then may a ")" end the expression. Each call
    // remembers its own start, so an error inside a group quotes from the group's first character.
    Variant subExpression(bool group)
    {
        const size_t start = pos_;
        DepthGuard depth(text_, start);
        // An empty text gives Null. A text of blanks gets past this test and ends in the unknown
        // identifier error of operand().
        if (pos_ >= text_.size())
            return Variant::Null();
        Variant value = comparison(start);
        // The operator reader stopped at the end, at ")" or at text that no
        // operator joins to the value.
        if (pos_ >= text_.size())
            return value;
        if (text_[pos_] == ')') {
            if (!group)
                throw Exception(kParenthesisError + text_);
            ++pos_;
            return value;
        }
        // Reached by texts such as "2 3", where a complete value is followed by something that is
        // no operator.
        unknownIdentifier(start);
    }

    Variant comparison(size_t start)
    {
        Variant left = sum(start);
        // Repeats from left to right, feeding each result into the next comparison: "3 > 2 > 1"
        // becomes "1 > 1" and gives 0.
        for (;;) {
            size_t length = 0;
            const int op = peekOperator(length);
            // An operator of another level stays unread, so that the caller one level up finds it
            // at the same position.
            if (op == opNone || levelOf(op) != kCompareLevel)
                return left;
            pos_ += length;
            left = apply(op, left, sum(start), start);
        }
    }

    Variant sum(size_t start)
    {
        Variant left = term(start);
        for (;;) {
            size_t length = 0;
            const int op = peekOperator(length);
            if (op == opNone || levelOf(op) != kAddLevel)
                return left;
            pos_ += length;
            // Working from the left makes "10 - 4 - 3" equal 3. The right side is read and
            // computed in any case, so OR does not spare the handler calls on its right.
            left = apply(op, left, term(start), start);
        }
    }

    Variant term(size_t start)
    {
        Variant left = operand(start);
        for (;;) {
            size_t length = 0;
            const int op = peekOperator(length);
            if (op == opNone || levelOf(op) != kMultiplyLevel)
                return left;
            pos_ += length;
            // Power has the same level as multiplication and is taken in reading order: "2*3^2" is
            // computed as (2*3)^2 = 36.
            left = apply(op, left, operand(start), start);
        }
    }

    Variant operand(size_t start)
    {
        skipBlanks();
        if (pos_ >= text_.size())
            unknownIdentifier(start);
        // The order of the tests below matters: NOT begins with a letter, so it has to be tried
        // before the identifiers.
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            return subExpression(true);
        }
        if (isDigit(c) || c == '.')
            return number();
        if (c == '[') {
            const size_t close = text_.find(']', pos_ + 1);
            if (close == std::string::npos)
                unknownIdentifier(start);
            // Everything up to the first "]" is the name, blanks and operator signs included, and
            // it is passed on without the brackets.
            const std::string name = text_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            Variant value = valueOf(name, nullptr);
            // Empty means that no handler supplied a value. Null is a legitimate answer and
            // passes.
            if (value.isEmpty())
                unknownIdentifier(start);
            return value;
        }
        if (c == '\'')
            return stringLiteral();
        if (atNot()) {
            pos_ += 3;
            // NOT and signs recurse without passing through subExpression, so they need their own
            // guard against long chains such as "NOT NOT NOT x".
            DepthGuard depth(text_, start);
            // NOT takes just the next operand: "NOT 0 = 0" is read as "(NOT 0) = 0", which is 1 =
            // 0 and gives 0.
            return notOf(operand(start));
        }
        if (isLetter(c) || c == '_' || c == '#' || c == '"')
            return identifier(start);
        if (c == '-' || c == '+') {
            ++pos_;
            DepthGuard depth(text_, start);
            // A sign applies to the whole term after it, so "-2^2" is 0 - (2^2) = -4. The
            // subtraction from 0, or addition to it, goes through apply() and follows the same
            // error rules as a written operator.
            const Variant value = term(start);
            return apply(c == '-' ? opSubtract : opAdd, Variant(int64_t{0}), value, start);
        }
        unknownIdentifier(start);
    }

    // Digits and points; the first point is the decimal point whatever the
    // regional settings say, and there is no exponent form.
    Variant number()
    {
        const size_t begin = pos_;
        while (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == '.'))
            ++pos_;
        const char* first = text_.data() + begin;
        const char* last = text_.data() + pos_;
        double value = 0.0;
        const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
        // The conversion must use up the whole run. "1.2.3" is collected as one run, but
        // from_chars stops at the second point, so it is refused. A number too large for a double
        // fails here as well.
        if (error != std::errc() || end != last)
            badNumber(std::string(first, last));
        return Variant(value);
    }

    [[noreturn]] static void badNumber(std::string run)
    {
        // The run as the regional conversion would read it, and that conversion's error.
        const size_t point = run.find('.');
        if (point != std::string::npos)
            run.replace(point, 1, formatSettings().DecimalSeparator);
        (void)StrToFloat(run);
        // Reached only if StrToFloat accepts the run after all; the function is declared never to
        // return.
        throw Exception("'" + run + "' is not a valid floating point value");
    }

    // Called with the position on the opening quote. For 'it''s' the loop appends "it", sees two
    // quotes in a row, adds one of them and goes on with "s".
    Variant stringLiteral()
    {
        ++pos_;
        std::string value;
        for (;;) {
            const size_t quote = text_.find('\'', pos_);
            if (quote == std::string::npos) {
                // Without a closing quote the literal runs to the end of the text.
                value.append(text_, pos_, std::string::npos);
                pos_ = text_.size();
                break;
            }
            value.append(text_, pos_, quote - pos_);
            if (quote + 1 < text_.size() && text_[quote + 1] == '\'') {
                value += '\'';
                pos_ = quote + 2;
                continue;
            }
            pos_ = quote + 1;
            break;
        }
        return Variant(std::move(value));
    }

    bool atNot() const
    {
        // Makes sure that three characters are left before they are read.
        if (pos_ + 3 > text_.size())
            return false;
        if (upper(text_[pos_]) != 'N' || upper(text_[pos_ + 1]) != 'O' || upper(text_[pos_ + 2]) != 'T')
            return false;
        if (pos_ + 3 == text_.size())
            return true;
        // NOT must end as a word: "NOT(a)" and "not 1" are the operator, while "NOTE" and NOT"x"
        // are names.
        const char next = text_[pos_ + 3];
        return !(isNameChar(next) || next == '"');
    }

    // 1 for a false value (a boolean false, or a number that rounds to 0);
    // 0 for anything else, Null and texts included.
    static Variant notOf(const Variant& value)
    {
        if (value.isBoolean())
            return Variant(int64_t{value.booleanValue() ? 0 : 1});
        // nearbyint rounds halves to the even number in the default rounding mode, so 0.4 and 0.5
        // count as false and 0.6 as true.
        if (value.isNumeric())
            return Variant(int64_t{std::nearbyint(value.toDouble()) == 0.0 ? 1 : 0});
        return Variant(int64_t{0});
    }

    Variant identifier(size_t start)
    {
        const size_t begin = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_]))
            ++pos_;
        // A name may end in one quoted part, as in Orders."Unit price", and the quotes stay in the
        // name that the handler receives. A name that starts with a quote has no characters before
        // this part. An unclosed quote takes the rest of the text.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            const size_t close = text_.find('"', pos_ + 1);
            pos_ = (close == std::string::npos) ? text_.size() : close + 1;
        }
        const std::string name = text_.substr(begin, pos_ - begin);
        skipBlanks();
        Variant value;
        // Blanks are allowed between a name and its "(". The handler can tell "f" from "f()": the
        // first passes a null pointer, the second an empty list.
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            const std::vector<std::string> args = arguments();
            value = valueOf(name, &args);
        } else {
            value = valueOf(name, nullptr);
        }
        if (value.isEmpty())
            unknownIdentifier(start);
        return value;
    }

    // The raw texts of an argument list, from after its "(" to its ")".
    std::vector<std::string> arguments()
    {
        std::vector<std::string> args;
        // Empty arguments are dropped, so "f(a,,b)" has two, but one made of blanks is kept with
        // its blanks.
        const auto add = [&](size_t from, size_t to) {
            if (to > from)
                args.emplace_back(text_, from, to - from);
        };
        size_t argStart = pos_;
        int depth = 1;
        Span span = Span::None;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (!stepSpan(span, c))
                continue;
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) {
                    add(argStart, pos_);
                    ++pos_;
                    return args;
                }
            } else if (c == ',' && depth == 1) {
                add(argStart, pos_);
                argStart = pos_ + 1;
            }
        }
        // Reached when the text ends before the closing ")"; what was read so far becomes the last
        // argument.
        add(argStart, pos_);
        return args;
    }

    Variant valueOf(const std::string& name, const std::vector<std::string>* args)
    {
        Variant value;
        // A copy: the callback may install another one while it runs.
        const std::shared_ptr<const TExprValueEvent> handler = evaluator_.OnGetValue;
        if (handler && *handler)
            (*handler)(name, args, value);
        // Still Empty when there is no handler or it set nothing, which the callers report as an
        // unknown identifier.
        return value;
    }

    int peekOperator(size_t& length)
    {
        // Blanks are consumed for good, the operator is not: its length is returned and the caller
        // steps over it once the level fits. This also lets subExpression test for ")" directly
        // after "1 ".
        skipBlanks();
        length = 1;
        if (pos_ >= text_.size())
            return opNone;
        const char c = text_[pos_];
        // The zero stands in at the end of the text, so that a final ">" or "<" is read as a
        // one-character operator.
        const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        switch (c) {
        case '^':
            return opPower;
        case '*':
            return opMultiply;
        case '/':
            return opDivide;
        case '+':
            return opAdd;
        case '-':
            return opSubtract;
        case '=':
            return opEqual;
        case '>':
            if (next == '=') {
                length = 2;
                return opGreaterEqual;
            }
            return opGreater;
        case '<':
            if (next == '=' || next == '>') {
                length = 2;
                return next == '=' ? opLessEqual : opNotEqual;
            }
            return opLess;
        default:
            break;
        }
        // Unlike NOT, these words are matched without a look at the character after them, so "7
        // MOD4" is read as 7 MOD 4.
        if (keywordAt("AND")) {
            length = 3;
            return opAnd;
        }
        if (keywordAt("MOD")) {
            length = 3;
            return opMod;
        }
        if (keywordAt("DIV")) {
            length = 3;
            return opIntDiv;
        }
        if (keywordAt("OR")) {
            length = 2;
            return opOr;
        }
        return opNone;
    }

    bool keywordAt(std::string_view word) const
    {
        if (pos_ + word.size() > text_.size())
            return false;
        // Only the text is converted to upper case, so the word passed in must already be in
        // capitals.
        for (size_t i = 0; i < word.size(); ++i) {
            if (upper(text_[pos_ + i]) != word[i])
                return false;
        }
        return true;
    }

    Variant apply(int op, const Variant& a, const Variant& b, size_t start)
    {
        Variant result;
        try {
            switch (op) {
            case opPower:
                result = VarPower(a, b);
                break;
            case opMultiply:
                result = VarMul(a, b);
                break;
            case opDivide:
                result = VarDivide(a, b);
                break;
            case opAnd:
                result = VarAnd(a, b);
                break;
            case opMod:
                result = VarMod(a, b);
                break;
            case opIntDiv:
                result = VarIntDiv(a, b);
                break;
            case opAdd:
                result = VarAdd(a, b);
                break;
            case opSubtract:
                result = VarSub(a, b);
                break;
            case opOr:
                result = VarOr(a, b);
                break;
            default:
                // The comparison operators are the ones left over; they share one VarCompare call,
                // whose sign decides.
                result = compare(op, VarCompare(a, b));
                break;
            }
        } catch (const Exception&) {
            return operatorFailed(start);
        }
        // Booleans become 1 or 0, so an operator's result can go straight into further arithmetic.
        if (result.isBoolean())
            result = Variant(int64_t{result.booleanValue() ? 1 : 0});
        return result;
    }

    static Variant compare(int op, int order)
    {
        // The order is negative, zero or positive for a below, equal to or above b: a negative
        // order makes "<=", "<" and "<>" hold.
        bool holds = false;
        switch (op) {
        case opEqual:
            holds = order == 0;
            break;
        case opGreaterEqual:
            holds = order >= 0;
            break;
        case opGreater:
            holds = order > 0;
            break;
        case opLessEqual:
            holds = order <= 0;
            break;
        case opNotEqual:
            holds = order != 0;
            break;
        default:
            holds = order < 0;
            break;
        }
        return Variant(int64_t{holds ? 1 : 0});
    }

    Variant operatorFailed(size_t start)
    {
        // In any mode but 0 the failed operation counts as 0 and evaluation continues, so "('a' *
        // 2) + 5" gives 5 when the product fails. Unknown names and bad numbers throw in every
        // mode.
        if (evaluator_.ErrorMode == 0)
            throw Exception(kIncompatibleTypes + text_.substr(start));
        return Variant(int64_t{0});
    }

    [[noreturn]] void unknownIdentifier(size_t start) const
    {
        throw Exception(kUnknownIdentifier + text_.substr(start));
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    // Both members are references, so the evaluator and the text must outlive the parser.
    TznExpr& evaluator_;
    const std::string& text_;
    size_t pos_ = 0;
};

} // namespace

void TznExpr::Evaluate(const std::string& text, Variant& value)
{
    // Each call has its own parser and position, so a handler may evaluate another text meanwhile.
    // The caller's value is assigned only after the run succeeds and keeps its old content when an
    // exception is thrown.
    Parser parser(*this, text);
    value = parser.run();
}

void SetExprErrorMode(uint8_t mode) { exprEvaluator().ErrorMode = mode; }

void SetExprValueHandler(TExprValueEvent handler, const void* owner)
{
    TznExpr& evaluator = exprEvaluator();
    // Replaces the pointer and leaves the old function untouched, so a handler that is just
    // running lives on through the copy held in valueOf. An empty function uninstalls the current
    // one, and the owner is then cleared too.
    evaluator.OnGetValue = handler ? std::make_shared<const TExprValueEvent>(std::move(handler)) : nullptr;
    evaluator.OnGetValueOwner = evaluator.OnGetValue ? owner : nullptr;
}

void RemoveExprValueHandler(const void* owner)
{
    std::unique_ptr<TznExpr>& slot = evaluatorSlot();
    // Only the owner of the current handler can remove it: one whose handler was replaced in the
    // meantime does not take away its successor's. A null owner matches nothing.
    if (!slot || owner == nullptr || slot->OnGetValueOwner != owner)
        return;
    slot->OnGetValue.reset();
    slot->OnGetValueOwner = nullptr;
}

void EvaluateExpression(const std::string& text, Variant& value)
{
    // Comes first so that an unbalanced text fails before any handler has been called.
    checkParentheses(text);
    exprEvaluator().Evaluate(text, value);
}

} // namespace zn
