// The protocol's own streams. Its bytes pass as they are (on Windows the C runtime would turn LF
// into CR LF and stop reading at a Ctrl+Z), and standard output is the protocol's alone: what
// the board layers print for a console goes to standard error instead.
#pragma once

#include <cstdio>

// Standard input in binary mode, and the stream that takes standard output's place for the
// protocol, once standard output has been pointed at standard error.
std::FILE *takeProtocolStreams();
