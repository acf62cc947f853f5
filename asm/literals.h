// Conversion of the scanner's literal, register and name tokens into their values.
// A malformed literal is reported in token form and its code recorded; a value is
// delivered anyway so that parsing goes on.
#pragma once

char *process_label(const char *text);
unsigned process_register(const char *text);
unsigned process_decimal(const char *text);
unsigned process_bin(const char *text);
unsigned process_numeral_hex(const char *text, unsigned prefix_length);
