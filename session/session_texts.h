// The words every front end shows for the session's errors, notices and run ends: one table
// for the desktop window and the web page alike. Texts are UTF-8.
#pragma once

#include "session/run_control.h"
#include "session/session_error.h"

#include <chrono>
#include <cstdint>
#include <string>

struct ErrorText {
    const char *text;
    const char *title; // the message box's title; null for a line in the status bar
};

ErrorText errorText(SessionError error);
const char *noticeText(SessionNotice notice);
// The same with the listing row it names, where it names one (modelDiffers: the read that
// differed).
std::string noticeText(SessionNotice notice, std::uint8_t row);
// Why the last run ended, with the listing row it stopped on where the text names one.
std::string runEndText(RunEnd end, std::uint8_t pc);
// A replay's progress after `elapsed`: the steps repeated, and about how long the rest takes.
std::string replayProgressText(std::uint64_t done, std::uint64_t total,
                               std::chrono::steady_clock::duration elapsed);
