/*
 * Stands in for the user while the GUI tests run: it answers the window's dialogs, keeps their
 * text and turns the event loop by hand. installMessageRecorder() puts callbacks in place of the
 * real dialogs; they append to one shared list, which takeMessages() empties, and read their
 * answers from the static next... variables. A test sets such an answer before the action that
 * asks for it. DebuggerWindow builds, shows and destroys the window, calling pumpEvents() because
 * the toolkit does part of that work only when events are handled.
 */
#include "tests/gui/gui_support.h"

#include "debugger/app/dialogs.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filepicker.h>
#include <wx/grid.h>

#include <thread>

namespace {
std::vector<recorded_message> &messages() {
    static std::vector<recorded_message> recorded;
    return recorded;
}
} // namespace

std::ostream &operator<<(std::ostream &out, const recorded_message &m) {
    return out << "[" << m.caption << "] " << m.text;
}

std::string utf8(const wxString &text) {
    return std::string(text.utf8_str());
}

std::string statusLine(DebuggerWindow &w, int field) {
    return utf8(w.window().GetStatusBar()->GetStatusText(field));
}

std::vector<std::uint8_t> payloadOf(const DataMemoryImage &data, const StateRecord &record) {
    std::vector<std::uint8_t> payload(data.begin(), data.end());
    payload.insert(payload.end(), record.begin(), record.end());
    return payload;
}

// The swap leaves the shared list empty, so a second call returns only what was recorded in
// between.
std::vector<recorded_message> takeMessages() {
    std::vector<recorded_message> taken;
    taken.swap(messages());
    return taken;
}

std::optional<wxString> &nextSavePath() {
    static std::optional<wxString> answer;
    return answer;
}

std::optional<wxString> &nextOpenPath() {
    static std::optional<wxString> answer;
    return answer;
}

std::string &lastDialogFolder() {
    static std::string folder;
    return folder;
}

bool &nextAnswer() {
    static bool answer = true;
    return answer;
}

Answer &nextChoice() {
    static Answer answer = Answer::first;
    return answer;
}

void installMessageRecorder() {
    DialogPresenter recorder;
    recorder.message = [](const wxString &text, const wxString &caption) {
        messages().push_back({utf8(caption), utf8(text)});
    };
    recorder.savePath = [](wxWindow *, const wxString &message, const wxString &wildcard,
                           const wxString &folder) {
        messages().push_back({"save dialog", utf8(message + " " + wildcard)});
        lastDialogFolder() = utf8(folder);
        // A copy is returned and the answer stays set, so later save dialogs get the same path
        // until a test changes it.
        return nextSavePath();
    };
    recorder.openPath = [](wxWindow *, const wxString &message, const wxString &wildcard,
                           const wxString &folder) {
        messages().push_back({"open dialog", utf8(message + " " + wildcard)});
        lastDialogFolder() = utf8(folder);
        return nextOpenPath();
    };
    recorder.question = [](const wxString &text, const wxString &caption) {
        messages().push_back({utf8(caption), utf8(text)});
        const bool answer = nextAnswer();
        // Back to "yes" after one use, so a "no" set for one question does not answer the next.
        nextAnswer() = true;
        return answer;
    };
    recorder.choice = [](const wxString &text, const wxString &caption, bool) {
        messages().push_back({utf8(caption), utf8(text)});
        const Answer answer = nextChoice();
        nextChoice() = Answer::first;
        return answer;
    };
    setDialogPresenter(recorder);
}

// The body runs before the clock is looked at, so even a zero duration handles the pending events
// once. Without `done` the full time is spent.
void pumpEvents(std::chrono::milliseconds duration, const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + duration;
    do {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        if (done && done()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

DebuggerWindow::DebuggerWindow(const std::string &port, bool debug,
                               std::chrono::milliseconds byteTimeout)
    : window_(new Interfaz_Debug(port, debug, byteTimeout)), access_(*window_) {
    // Drops what earlier tests left and what the constructor itself said; messages from showing
    // the window are kept.
    takeMessages();
    window_->Show();
    pumpEvents(std::chrono::milliseconds(30));
}

DebuggerWindow::~DebuggerWindow() {
    window_->Destroy();
    pumpEvents(std::chrono::milliseconds(10));
    wxTheApp->ProcessIdle(); // deletes the destroyed window
}

void choose(wxFilePickerCtrl *picker, const std::string &path) {
    picker->SetPath(wxString::FromUTF8(path));
    // SetPath() changes only the path shown, so the event that a user's choice would send is built
    // and sent here.
    wxFileDirPickerEvent event(wxEVT_FILEPICKER_CHANGED, picker, picker->GetId(),
                               wxString::FromUTF8(path));
    picker->GetEventHandler()->ProcessEvent(event);
}

wxColour labelColour(wxGrid *grid, int row) {
    const wxGridRowHeaderRenderer &renderer =
        grid->GetTable()->GetAttrProvider()->GetRowHeaderRenderer(row);
    // The border is drawn on a white 20x20 picture and read at its centre, away from the edge
    // lines. A renderer that paints no background gives white.
    wxBitmap picture(20, 20, 24);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxRect rect(0, 0, 20, 20);
    renderer.DrawBorder(*grid, dc, rect);
    wxColour colour;
    dc.GetPixel(10, 10, &colour);
    return colour;
}
