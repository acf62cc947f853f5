// Shared by the GUI tests: the recorded message boxes, the event pump and a window fixture.
#pragma once

#include "debugger/app/dialogs.h"
#include "debugger/windows/interfaz_debug.h"
#include "tests/gui/window_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct recorded_message {
    std::string caption;
    std::string text;
    bool operator==(const recorded_message &other) const {
        return caption == other.caption && text == other.text;
    }
};

std::ostream &operator<<(std::ostream &out, const recorded_message &m);

// Every message box shown since the last call, in order.
std::vector<recorded_message> takeMessages();

// What the next save dialog answers: a path, or nothing for "cancel". It is recorded among the
// messages as {"save dialog", message + " " + wildcard}.
std::optional<wxString> &nextSavePath();
// What the next open dialog answers, recorded as {"open dialog", message + " " + wildcard}.
std::optional<wxString> &nextOpenPath();
// The folder the last open or save dialog was to open in.
std::string &lastDialogFolder();

// The answer to the next yes/no question ("yes" unless set); the question is recorded among the
// messages with its own caption.
bool &nextAnswer();
// The answer to the next question with named buttons (the first button unless set), recorded
// the same way.
Answer &nextChoice();

// Runs the toolkit's pending events (and timers) for the given time, or until `done` holds.
void pumpEvents(std::chrono::milliseconds duration, const std::function<bool()> &done = {});

// A main window built for one test and destroyed after it.
class DebuggerWindow {
  public:
    DebuggerWindow(const std::string &port, bool debug = false,
                   std::chrono::milliseconds byteTimeout = std::chrono::milliseconds(50));
    ~DebuggerWindow();
    Interfaz_Debug &window() { return *window_; }
    const DebuggerWindowAccess &operator*() const { return access_; }
    const DebuggerWindowAccess *operator->() const { return &access_; }

  private:
    Interfaz_Debug *window_;
    DebuggerWindowAccess access_;
};

std::string utf8(const wxString &text);
// The text of the main window's status line `field` (0: the messages, 1: the counters), UTF-8.
std::string statusLine(DebuggerWindow &w, int field = 0);
// The board's answer to a state read: the data memory, then the state record.
std::vector<std::uint8_t> payloadOf(const DataMemoryImage &data, const StateRecord &record);

// Chooses a file in a picker as the user does: the path shown, then the picker's event.
void choose(wxFilePickerCtrl *picker, const std::string &path);

// The colour a grid's renderer paints behind the label of a row.
wxColour labelColour(wxGrid *grid, int row);
// Records message boxes and answers save dialogs (installed by the test program).
void installMessageRecorder();
