/* Grammar of kyrasm. Each instruction is encoded into the entry under construction as soon as
   its last token is read; a syntax error abandons the rest of its line only. */
%{
#include "isa/isa.h"
#include "asm/scanner.h"
#include "asm/t-error.h"
#include "asm/types.h"

namespace {

/* The operand rule has already written the low byte or the label. */
void encode_with_operand(unsigned op, unsigned ra) {
    entry_under_construction().high_byte = encode_high(op, ra);
}

/* Forms without a byte operand: the low byte is Rb, or 0 when there is none. */
void encode_with_register(unsigned op, unsigned ra, unsigned low) {
    instruction_entry &entry = entry_under_construction();
    entry.high_byte = encode_high(op, ra);
    entry.low_byte = static_cast<std::uint8_t>(low);
    entry.label = nullptr;
}

/* Bison re-enters the error rule for every token it drops while recovering, so the code is
   recorded once per abandoned line: a malformed literal among the dropped tokens then stays
   the last error found. */
bool line_abandoned = false;

void abandon_line() {
    if (!line_abandoned) {
        fatal_error = 7;
        line_abandoned = true;
    }
}

void set_high_byte(unsigned high) {
    entry_under_construction().high_byte = static_cast<std::uint8_t>(high);
}

} // namespace
%}

%union {
    char *name;
    unsigned value;
}

%token <name> LABEL
%token <value> REGISTER NUMBER
%token EQU OPCODE
%token TK_ST TK_LD TK_STS TK_LDS TK_CALL TK_RET TK_BREQ TK_BRCS TK_BRVS TK_BRLT TK_JMP
%token TK_ADD TK_SUB TK_CP TK_MOV TK_CLC TK_SEC TK_ROR TK_ROL TK_STOP
%token TK_ADDI TK_SUBI TK_CPI TK_LDI

%%

program
    : %empty
    | line
    | program newline
    | program newline line
    | error                 { abandon_line(); }
    ;

newline
    : '\n'                  { yyerrok; line_abandoned = false; }
    ;

line
    : equ_directive
    | statement             { commit_instruction(); }
    ;

equ_directive
    : EQU LABEL '=' NUMBER  { define_label($2, $4); }
    ;

statement
    : instruction
    | LABEL ':' instruction { define_label($1, program_length); }
    ;

instruction
    : TK_ST '(' REGISTER ')' ',' REGISTER   { encode_with_register(OP_ST, $6, $3); }
    | TK_LD REGISTER ',' '(' REGISTER ')'   { encode_with_register(OP_LD, $2, $5); }
    | TK_STS operand ',' REGISTER           { encode_with_operand(OP_STS, $4); }
    | TK_LDS REGISTER ',' operand           { encode_with_operand(OP_LDS, $2); }
    | TK_CALL operand                       { encode_with_operand(OP_CALL, 0); }
    | TK_RET                                { encode_with_register(OP_RET, 0, 0); }
    | TK_BREQ operand                       { encode_with_operand(OP_BR, 0); }
    | TK_BRCS operand                       { encode_with_operand(OP_BR, 1); }
    | TK_BRVS operand                       { encode_with_operand(OP_BR, 2); }
    | TK_BRLT operand                       { encode_with_operand(OP_BR, 3); }
    | TK_JMP operand                        { encode_with_operand(OP_JMP, 0); }
    | TK_ADD REGISTER ',' REGISTER          { encode_with_register(OP_ADD, $2, $4); }
    | TK_SUB REGISTER ',' REGISTER          { encode_with_register(OP_SUB, $2, $4); }
    | TK_CP REGISTER ',' REGISTER           { encode_with_register(OP_CP, $2, $4); }
    | TK_MOV REGISTER ',' REGISTER          { encode_with_register(OP_MOV, $2, $4); }
    | TK_CLC                                { encode_with_register(OP_CLC, 0, 0); }
    | TK_SEC                                { encode_with_register(OP_SEC, 0, 0); }
    | TK_ROR REGISTER                       { encode_with_register(OP_ROR, $2, 0); }
    | TK_ROL REGISTER                       { encode_with_register(OP_ROL, $2, 0); }
    | TK_STOP                               { encode_with_register(OP_STOP, 0, 0); }
    | TK_ADDI REGISTER ',' operand          { encode_with_operand(OP_ADDI, $2); }
    | TK_SUBI REGISTER ',' operand          { encode_with_operand(OP_SUBI, $2); }
    | TK_CPI REGISTER ',' operand           { encode_with_operand(OP_CPI, $2); }
    | TK_LDI REGISTER ',' operand           { encode_with_operand(OP_LDI, $2); }
    | OPCODE NUMBER ',' operand             { set_high_byte($2); }
    ;

operand
    : NUMBER    {
                    entry_under_construction().low_byte = static_cast<std::uint8_t>($1);
                    entry_under_construction().label = nullptr;
                }
    | LABEL     { entry_under_construction().label = $1; }
    ;

%%

void reset_parser() { line_abandoned = false; }
