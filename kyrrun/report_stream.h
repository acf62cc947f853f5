// Where the reports go. The serial link prints its console lines on standard output; when a
// board is used those lines are moved to standard error, so that standard output holds the
// reports alone (a JSON Lines reader sees nothing else).
#pragma once

#include <cstdio>

// The original standard output, after pointing the process's standard output at standard
// error. Falls back to standard output itself when the system refuses.
FILE *separate_reports_from_console();
