// Where the reports go. The serial link prints its console lines on standard output; when a
// board is used those lines are moved to standard error, so that standard output holds the
// reports alone (a JSON Lines reader sees nothing else).
#pragma once

#include <cstdio>
#include <string>

// The original standard output, after pointing the process's standard output at standard
// error; standard output itself when the system refuses the move. Null when there is no
// standard output at all (closed): the port opened next would take its place.
FILE *separate_reports_from_console();
// Writes one report and pushes it out; false (errno says why) when not all of it went.
bool put_report(FILE *reports, const std::string &text);
// The last push, and the stream closed unless it is standard output; false when that failed.
bool finish_reports(FILE *reports);
