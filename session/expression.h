// One small grammar over the machine's state, for breakpoint conditions, watched cells and the
// values a front end evaluates: registers (R0-R7, PC, SP, AC, SR, IR, MDR, MAR, ALU_A, ALU_B,
// BUS_C, ALU_OUT), flags (V N Z C, 0 or 1), data memory cells (M[address]), numbers (10, $2A,
// 0x2A, %101010), arithmetic (+ - * / & | ^ ~), comparisons (== != < <= > >=), logic (&& || !)
// and parentheses. Names are read in either case. An expression is parsed once and evaluated
// after every step of a run, so evaluating it costs no allocation.
#pragma once

#include "isa/state_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Expression {
  public:
    // The expression, or nothing with `error` saying what is wrong, in the user's words.
    static std::optional<Expression> parse(const std::string &text, std::string &error);

    // Its value on this state; nothing where it divides by zero.
    std::optional<std::int64_t> evaluate(const StateRecord &record,
                                         const DataMemoryImage &data) const;
    // True when its value is not zero (false where it cannot be evaluated).
    bool holds(const StateRecord &record, const DataMemoryImage &data) const;
    // The data cell it is when it names one alone ("M[$82]", "M[128]"): what a front end may
    // write, or watch.
    std::optional<std::uint8_t> cell() const;
    // The record byte of the register it names alone, if so.
    std::optional<unsigned> registerByte() const;

    // The operations, in postfix order: `nodes` is evaluated on a small stack.
    enum class Op : std::uint8_t {
        number,
        reg,
        ir,
        flagBit,
        memory,
        negate,
        complement,
        logicalNot,
        add,
        subtract,
        multiply,
        divide,
        bitAnd,
        bitOr,
        bitXor,
        equal,
        notEqual,
        less,
        lessEqual,
        greater,
        greaterEqual,
        logicalAnd,
        logicalOr,
    };
    struct Node {
        Op op;
        std::int64_t value; // the number, the record byte or the flag's mask
    };

  private:
    std::vector<Node> nodes;
    unsigned depth = 0; // the deepest the stack goes
};
