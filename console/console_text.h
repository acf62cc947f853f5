// The console tools write UTF-8 (on Windows their manifest makes it the code page of every
// narrow text, their arguments included), and a console has to show it as such.
#pragma once

// Makes the console, if the tool writes to one, show UTF-8 until the tool ends. Windows consoles
// start in the old OEM code page, where "José" comes out as "JosÚ"; elsewhere nothing to do.
// On Windows a console's streams are then fully buffered: text that has to appear before the
// tool goes on (a prompt, one stream's lines before the other's) is flushed by the caller.
void use_utf8_console();

// Whether standard input is a console someone would have to type into.
bool input_is_console();

// The keys that end typed input in such a console.
extern const char *const end_of_input_keys;
