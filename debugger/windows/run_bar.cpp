/*
 * Builds a frame's menus, toolbar, speed list, status line and key table from the rows of commands
 * and shortcuts. buildRunBar() does it in one pass and returns the controls that callers need
 * later, which stay owned by their toolbar. shareShortcuts() gives another window the same keys
 * and passes its commands to the owner frame, so they are handled in one place.
 */
#include "debugger/windows/run_bar.h"

#include "debugger/windows/compact_fields.h"
#include "session/run_control.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstring>

namespace {

// The tab separates the label from the key text that wxWidgets shows beside it. A command with
// several keys shows the first.
wxString menuLabel(const Command &command) {
    wxString label = wxString::FromUTF8(command.label);
    if (!command.keys.empty()) {
        const Key &first = command.keys.front();
        label += "\t" + wxAcceleratorEntry(first.flags, first.key).ToString();
    }
    return label;
}

void addMenus(wxMenuBar *bar) {
    std::vector<std::pair<const char *, wxMenu *>> made; // in the order of their first command
    for (const Command &command : windowCommands()) {
        if (command.menu == nullptr) {
            continue;
        }
        // Titles are compared by their characters, since equal texts may have different addresses.
        auto menu = std::find_if(made.begin(), made.end(), [&](const auto &m) {
            return std::strcmp(m.first, command.menu) == 0;
        });
        if (menu == made.end()) {
            menu = made.insert(made.end(), {command.menu, new wxMenu});
        }
        if (command.separated) {
            menu->second->AppendSeparator();
        }
        menu->second->Append(command.id, menuLabel(command));
    }
    // Append() hands each menu to the bar, which deletes it later.
    for (const auto &[title, menu] : made) {
        bar->Append(menu, wxString::FromUTF8(title));
    }
}

#ifdef __WXGTK__
// The generic status line repaints at once on every change, which would hold the event loop
// during a run; asking for a repaint is enough.
class LazyStatusBar : public wxStatusBar {
  public:
    using wxStatusBar::wxStatusBar;

  protected:
    void DoUpdateStatusText(int number) override {
        wxRect field;
        if (GetFieldRect(number, field)) {
            // This marks the field's area and returns. Painting waits for the event loop, so
            // several changes in between can share one repaint.
            RefreshRect(field);
        }
    }
};
#endif

wxAcceleratorTable shortcutTable() {
    std::vector<wxAcceleratorEntry> keys;
    for (const Shortcut &s : windowShortcuts()) {
        keys.emplace_back(s.flags, s.key, s.command);
    }
    // The table copies the entries, so the vector may end here.
    return wxAcceleratorTable(static_cast<int>(keys.size()), keys.data());
}

} // namespace

// An unlisted speed maps to the last item: in a list of four, the speed at place 1 gives 1 and an
// unknown one gives 3. `runSpeeds` must not be empty.
int speedItem(int speed) {
    const auto found = std::find(runSpeeds.begin(), runSpeeds.end(), speed);
    return static_cast<int>((found == runSpeeds.end() ? runSpeeds.end() - 1 : found) -
                            runSpeeds.begin());
}

void shareShortcuts(wxFrame *window, wxFrame *owner) {
    window->SetAcceleratorTable(shortcutTable());
    window->Bind(
        wxEVT_MENU,
        [owner](wxCommandEvent &event) {
            // A fresh event carries the id, with the owner as its source. The original is not
            // skipped, so it ends here and is not handled twice. `owner` must outlive the window's
            // use of this handler.
            wxCommandEvent command(wxEVT_MENU, event.GetId());
            command.SetEventObject(owner);
            owner->GetEventHandler()->ProcessEvent(command);
        },
        openSourceId, lastCommandId);
}

RunBar buildRunBar(wxFrame *frame) {
    wxMenuBar *bar = frame->GetMenuBar();
    if (bar == nullptr) {
        bar = new wxMenuBar;
        frame->SetMenuBar(bar);
    }
    addMenus(bar);
    // The menus carry one shortcut per command; the table carries them all (Esc as well).
    frame->SetAcceleratorTable(shortcutTable());

    wxToolBar *tools = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_NOICONS);
    std::vector<const Command *> placed;
    for (const Command &command : windowCommands()) {
        // A place of zero or less means no button. The pointers refer to the command rows, which
        // must stay where they are until the buttons are made.
        if (command.toolbarPlace > 0) {
            placed.push_back(&command);
        }
    }
    // Places should differ, because std::sort leaves equal ones in no defined order.
    std::sort(placed.begin(), placed.end(),
              [](const Command *a, const Command *b) { return a->toolbarPlace < b->toolbarPlace; });
    // Starts with null pointers: a button whose command has no toolbar place stays null.
    RunBar run{};
    for (const Command *command : placed) {
        auto *button = new wxButton(tools, command->id, wxString::FromUTF8(command->toolLabel));
        tools->AddControl(button);
        switch (command->id) {
        case continueId:
            run.continueButton = button;
            break;
        case runToCursorId:
            run.cursorButton = button;
            break;
        case stopRunId:
            run.stopButton = button;
            break;
        case stepBackInstructionId:
            run.backInstructionButton = button;
            break;
        case stepBackCycleId:
            run.backCycleButton = button;
            break;
        case disconnectId:
            run.disconnectButton = button;
            break;
        default:
            break;
        }
    }
    wxArrayString speeds;
    for (int speed : runSpeeds) {
        speeds.Add(speed > 0 ? wxString::Format("%d instr/s", speed)
                             : wxString::FromUTF8("Máxima"));
    }
    // The items follow `runSpeeds`, so the selected index is the place that speedItem() returns
    // and the settings store.
    run.speedChoice = new wxChoice(tools, wxID_ANY, wxDefaultPosition, wxDefaultSize, speeds);
    roomForArrow(*run.speedChoice);
    run.speedChoice->SetSelection(speedItem(0));
    tools->AddSeparator();
    tools->AddControl(new wxStaticText(tools, wxID_ANY, "Velocidad:"));
    tools->AddControl(run.speedChoice);
    // Realize() has to follow the last control added, because it lays the toolbar out.
    tools->Realize();

#ifdef __WXGTK__
    frame->SetStatusBar(new LazyStatusBar(frame, wxID_ANY));
    frame->GetStatusBar()->SetFieldsCount(2);
#else
    frame->CreateStatusBar(2);
#endif
    // The -1 field takes what the fixed one leaves: about 600 pixels of a bar 1000 wide.
    const int widths[] = {-1, 400}; // room for ten digits in each counter
    frame->SetStatusWidths(2, widths);
    return run;
}
