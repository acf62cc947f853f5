/*
 * Turns the text of an expression into a postfix list of nodes by recursive descent, and evaluates
 * that list on a fixed array. The parser goes down the precedence levels to the unary operators
 * and the operands; operands emit their nodes before the operator that uses them, while a running
 * count follows how deep the evaluation stack will get. Parsing refuses whatever needs more than
 * maxDepth values, which is why evaluation can index its array without checking.
 */
#include "session/expression.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

using Op = Expression::Op;
using Node = Expression::Node;

// A stack this deep holds any expression a person writes; deeper ones are refused.
constexpr unsigned maxDepth = 32;

struct Name {
    const char *text;
    Op op;
    std::int64_t value;
};

// Words are raised to upper case before the search, so an entry must be in upper case to be found.
// M is not here because it needs its brackets, which primary reads.
const Name names[] = {
    {"R0", Op::reg, record_byte::R0},
    {"R1", Op::reg, record_byte::R0 + 1},
    {"R2", Op::reg, record_byte::R0 + 2},
    {"R3", Op::reg, record_byte::R0 + 3},
    {"R4", Op::reg, record_byte::R0 + 4},
    {"R5", Op::reg, record_byte::R0 + 5},
    {"R6", Op::reg, record_byte::R0 + 6},
    {"R7", Op::reg, record_byte::R0 + 7},
    {"PC", Op::reg, record_byte::PC},
    {"SP", Op::reg, record_byte::SP},
    {"AC", Op::reg, record_byte::AC},
    {"SR", Op::reg, record_byte::SR},
    {"MDR", Op::reg, record_byte::MDR},
    {"MAR", Op::reg, record_byte::MAR},
    {"ALU_A", Op::reg, record_byte::ALU_A},
    {"ALU_B", Op::reg, record_byte::ALU_B},
    {"BUS_C", Op::reg, record_byte::BUS_C},
    {"ALU_OUT", Op::reg, record_byte::ALU_OUT},
    {"IR", Op::ir, 0},
    {"V", Op::flagBit, flag::V},
    {"N", Op::flagBit, flag::N},
    {"Z", Op::flagBit, flag::Z},
    {"C", Op::flagBit, flag::C},
};

// Binary operators by precedence level, loosest first.
struct Binary {
    const char *text;
    Op op;
};
// The index is the level that binary works on. As in C, == binds tighter than &: SR & 2 == 2 reads
// as SR & (2 == 2), that is SR & 1.
const std::vector<std::vector<Binary>> levels = {
    {{"||", Op::logicalOr}},
    {{"&&", Op::logicalAnd}},
    {{"|", Op::bitOr}},
    {{"^", Op::bitXor}},
    {{"&", Op::bitAnd}},
    {{"==", Op::equal}, {"!=", Op::notEqual}},
    {{"<=", Op::lessEqual}, {">=", Op::greaterEqual}, {"<", Op::less}, {">", Op::greater}},
    {{"+", Op::add}, {"-", Op::subtract}},
    {{"*", Op::multiply}, {"/", Op::divide}},
};

// Serves one parse: the position, counts and message are never reset, and the text is held by
// reference, so it must outlive the parser.
class Parser {
  public:
    explicit Parser(const std::string &text) : text(text) {}

    // Writes `out` and `depth` only on success, and `error` only on failure.
    bool parse(std::vector<Node> &out, unsigned &depth, std::string &error) {
        blanks();
        if (at == text.size()) {
            error = "Expresión vacía";
            return false;
        }
        if (!binary(0)) {
            error = why;
            return false;
        }
        // binary stops at the first thing it cannot use, so the end of the text must be checked
        // here: "1 2" parses the 1 and is refused at position 3.
        blanks();
        if (at != text.size()) {
            error = "Sobra texto en la posición " + std::to_string(at + 1) + ": «" +
                    text.substr(at) + "»";
            return false;
        }
        // The nesting limit in unary does not bound the stack: 1 + 2 * 3 nests nothing, yet holds
        // three values at once, because each level can keep a left operand waiting.
        if (maxStack > maxDepth) {
            error = "Expresión demasiado anidada";
            return false;
        }
        out = std::move(nodes);
        depth = maxStack;
        return true;
    }

  private:
    void blanks() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    }
    // The operator `word` is next, and not the first character of a longer one: taken.
    bool take(const char *word) {
        blanks();
        const std::string w = word;
        if (text.compare(at, w.size(), w) != 0) {
            return false;
        }
        // Tighter levels see the text first, so in "1 || 0" the | level meets the operator before
        // the || level does. Refusing half of a pair leaves it whole for its own level.
        if (w.size() == 1) {
            const std::string pair = text.substr(at, 2);
            for (const char *longer : {"||", "&&", "==", "!=", "<=", ">="}) {
                if (pair == longer) {
                    return false;
                }
            }
        }
        at += w.size();
        return true;
    }
    // Keeps the first message, and returns false so that a caller can return the call itself.
    bool fail(const std::string &message) {
        if (why.empty()) {
            why = message;
        }
        return false;
    }
    // `stackChange` is what the node does to the stack when evaluated: 1 for an operand, 0 for an
    // operation that replaces the top value, -1 for a binary one. It must match evaluate, whose
    // array is sized by this count.
    void emit(Op op, std::int64_t value, int stackChange) {
        nodes.push_back({op, value});
        stack += stackChange;
        if (stack > static_cast<int>(maxStack)) {
            maxStack = static_cast<unsigned>(stack);
        }
    }

    // The right operand comes from the next tighter level and the loop takes further operators of
    // this one, so equal precedence groups to the left: 10 - 4 - 3 becomes 10 4 - 3 - and gives 3.
    bool binary(std::size_t level) {
        if (level == levels.size()) {
            return unary();
        }
        if (!binary(level + 1)) {
            return false;
        }
        for (;;) {
            const Binary *found = nullptr;
            for (const Binary &candidate : levels[level]) {
                if (take(candidate.text)) {
                    found = &candidate;
                    break;
                }
            }
            if (found == nullptr) {
                return true;
            }
            if (!binary(level + 1)) {
                return false;
            }
            emit(found->op, 0, -1);
        }
    }

    // Parentheses, brackets and prefix operators all recurse through here, so this count also
    // bounds the parser's own recursion. Prefixes bind tighter than any binary operator: !R0 == 0
    // reads as (!R0) == 0.
    bool unary() {
        if (++nesting > maxDepth) {
            return fail("Expresión demasiado anidada");
        }
        bool ok = false;
        if (take("!")) {
            ok = unary();
            emit(Op::logicalNot, 0, 0);
        } else if (take("-")) {
            ok = unary();
            emit(Op::negate, 0, 0);
        } else if (take("~")) {
            ok = unary();
            emit(Op::complement, 0, 0);
        } else {
            ok = primary();
        }
        // Counts only the operands still open, so a long flat chain of additions is not refused as
        // nested.
        --nesting;
        return ok;
    }

    // `at` is already past any prefix, while `start` is where the prefix began, for the messages,
    // which count positions from 1.
    bool number(int base, std::size_t start) {
        std::int64_t value = 0;
        std::size_t digits = 0;
        while (at < text.size()) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else if (c == '_') {
                break;
            }
            // A letter or digit outside the base refuses the whole number instead of ending it:
            // %102 and 12AB are errors, while the bracket after $2A just ends it.
            if (digit < 0 || digit >= base) {
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    return fail("Número no válido en la posición " + std::to_string(start + 1));
                }
                break;
            }
            value = value * base + digit;
            // Checked after each digit, so the value cannot outgrow 64 bits before it is refused.
            if (value > 0xFFFFFFFF) {
                return fail("Número demasiado grande en la posición " + std::to_string(start + 1));
            }
            ++at;
            ++digits;
        }
        // Reached by a prefix with nothing after it, such as a lone $ or 0x.
        if (digits == 0) {
            return fail("Falta un número en la posición " + std::to_string(start + 1));
        }
        emit(Op::number, value, 1);
        return true;
    }

    bool primary() {
        blanks();
        if (at == text.size()) {
            return fail("La expresión termina antes de tiempo");
        }
        const std::size_t start = at;
        const char c = text[at];
        if (take("(")) {
            if (!binary(0)) {
                return false;
            }
            return take(")") || fail("Falta «)» en la posición " + std::to_string(at + 1));
        }
        if (c == '$') {
            ++at;
            return number(16, start);
        }
        // A % is only a binary prefix where an operand is expected; no level has it as an
        // operator, so "5 % 2" is refused as leftover text.
        if (c == '%') {
            ++at;
            return number(2, start);
        }
        // Must come before the decimal case, which would read the 0 and then refuse the x.
        if (c == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            at += 2;
            return number(16, start);
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            return number(10, start);
        }
        std::string word;
        while (at < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
            ++at;
        }
        if (word.empty()) {
            return fail("Carácter inesperado «" + std::string(1, c) + "» en la posición " +
                        std::to_string(start + 1));
        }
        if (word == "M") {
            if (!take("[")) {
                return fail("Falta «[» tras M en la posición " + std::to_string(at + 1));
            }
            if (!binary(0)) {
                return false;
            }
            if (!take("]")) {
                return fail("Falta «]» en la posición " + std::to_string(at + 1));
            }
            // The address is already on the stack and the cell's value replaces it, so the depth
            // does not change: M[$82] becomes the number 130, then memory.
            emit(Op::memory, 0, 0);
            return true;
        }
        for (const Name &name : names) {
            if (word == name.text) {
                emit(name.op, name.value, 1);
                return true;
            }
        }
        return fail("Nombre desconocido «" + text.substr(start, at - start) + "»");
    }

    const std::string &text;
    std::size_t at = 0;
    std::vector<Node> nodes;
    int stack = 0;
    unsigned maxStack = 0;
    unsigned nesting = 0;
    std::string why;
};

} // namespace

std::optional<Expression> Expression::parse(const std::string &text, std::string &error) {
    Expression parsed;
    Parser parser(text);
    if (!parser.parse(parsed.nodes, parsed.depth, error)) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<std::int64_t> Expression::evaluate(const StateRecord &record,
                                                 const DataMemoryImage &data) const {
    // Parsing has limited the depth to maxDepth, so no push goes past the end.
    std::array<std::int64_t, maxDepth + 1> stack{};
    std::size_t top = 0; // values on the stack
    for (const Node &node : nodes) {
        // Operands push and continue; the second switch rewrites the top value in place; what
        // falls through both is a binary operation.
        switch (node.op) {
        case Op::number:
            stack[top++] = node.value;
            continue;
        case Op::reg:
            stack[top++] = record[static_cast<std::size_t>(node.value)];
            continue;
        case Op::ir:
            stack[top++] = instructionRegister(record);
            continue;
        case Op::flagBit:
            stack[top++] = (record[record_byte::SR] & node.value) != 0 ? 1 : 0;
            continue;
        default:
            break;
        }
        std::int64_t &last = stack[top - 1];
        switch (node.op) {
        case Op::memory:
            // Only the low 8 bits address the memory: M[$182] reads cell $82, and M[-1] reads cell
            // 255.
            last = data[static_cast<std::size_t>(last & 0xFF)];
            continue;
        case Op::negate:
            last = -last;
            continue;
        case Op::complement:
            last = ~last;
            continue;
        case Op::logicalNot:
            last = last == 0 ? 1 : 0;
            continue;
        default:
            break;
        }
        // The right operand was pushed last, so it is popped first; the left one's place receives
        // the result.
        const std::int64_t right = stack[--top];
        std::int64_t &left = stack[top - 1];
        switch (node.op) {
        case Op::add:
            left += right;
            break;
        case Op::subtract:
            left -= right;
            break;
        case Op::multiply:
            left *= right;
            break;
        case Op::divide:
            // Ends the whole evaluation. Both sides of && and || are evaluated before the
            // operator, so with R0 at 0, "R0 != 0 && 10 / R0 > 1" has no value, and holds takes it
            // as false.
            if (right == 0) {
                return std::nullopt;
            }
            left /= right;
            break;
        case Op::bitAnd:
            left &= right;
            break;
        case Op::bitOr:
            left |= right;
            break;
        case Op::bitXor:
            left ^= right;
            break;
        case Op::equal:
            left = left == right;
            break;
        case Op::notEqual:
            left = left != right;
            break;
        case Op::less:
            left = left < right;
            break;
        case Op::lessEqual:
            left = left <= right;
            break;
        case Op::greater:
            left = left > right;
            break;
        case Op::greaterEqual:
            left = left >= right;
            break;
        case Op::logicalAnd:
            left = left != 0 && right != 0;
            break;
        case Op::logicalOr:
            left = left != 0 || right != 0;
            break;
        default:
            break;
        }
        // Values stay within 32 bits, so that no product overflows.
        left = static_cast<std::int32_t>(left);
    }
    // A parsed expression leaves exactly one value; with no nodes, the zeroed array gives 0.
    return stack[0];
}

bool Expression::holds(const StateRecord &record, const DataMemoryImage &data) const {
    const std::optional<std::int64_t> value = evaluate(record, data);
    return value && *value != 0;
}

// Matches by the shape of the nodes: M[(5)] counts, since parentheses leave none, but M[R0] and
// M[2 + 3] do not. The mask is the one evaluate applies, so both mean the same cell.
std::optional<std::uint8_t> Expression::cell() const {
    if (nodes.size() == 2 && nodes[0].op == Op::number && nodes[1].op == Op::memory) {
        return static_cast<std::uint8_t>(nodes[0].value & 0xFF);
    }
    return std::nullopt;
}

// IR and the flags have operations of their own, so they give nothing here.
std::optional<unsigned> Expression::registerByte() const {
    if (nodes.size() == 1 && nodes[0].op == Op::reg) {
        return static_cast<unsigned>(nodes[0].value);
    }
    return std::nullopt;
}
