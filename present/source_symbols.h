// The names a source gives its program: its labels, the names its instructions' operands were
// written with, and the source line of each instruction, as the assembler's tables hold them.
// A program loaded as a bare image has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SourceSymbols {
  public:
    struct Label {
        std::string name;   // upper case, as the assembler keeps it
        unsigned value;     // a program address, or an .EQU's number
        bool onInstruction; // written before an instruction, not by .EQU
    };

    SourceSymbols() = default;
    // `operandNames` and `lines` by address, as far as the program goes.
    SourceSymbols(std::vector<Label> labels, std::vector<std::string> operandNames,
                  std::vector<unsigned> lines);

    bool empty() const { return labels.empty() && lines.empty(); }
    // A program address after the labels of instructions: "SUM", "SUM+2", or "" before the first.
    std::string near(unsigned address) const;
    // The label written before the instruction at `address`, or "".
    std::string at(unsigned address) const;
    // The .EQU that names a data cell, or "".
    std::string cellName(unsigned address) const;
    // A label named in either case, surrounding blanks aside.
    const Label *find(const std::string &name) const;
    // The name the source wrote as the operand of the instruction at `address`, or "".
    std::string operandName(unsigned address) const;
    // The source line of the instruction at `address`, from 1; 0 for none.
    unsigned lineOf(unsigned address) const;

  private:
    std::vector<Label> labels;
    std::vector<std::string> operandNames;
    std::vector<unsigned> lines;
};

// An instruction as kyrdis writes it, with its byte operand as the source named it: "BREQ FIN"
// for "BREQ $0B". Without a name, the text as it is.
std::string namedInstruction(const std::string &listed, const std::string &operandName);

// A listing row's tooltip: its label, its instruction with the source's names and its source
// line ("LOOP: BREQ FIN (línea 12)"); empty for a row that came from no line.
std::string listingTip(const std::string &listed, const SourceSymbols &symbols, unsigned row);
