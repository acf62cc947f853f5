// What GUI tests may look at inside the main window.
#pragma once

#include "debugger/datapath/ventana_imagen.h"
#include "debugger/views/editor_bar.h"
#include "debugger/views/source_editor.h"
#include "debugger/windows/interfaz_debug.h"
#include "debugger/windows/remembered_settings.h"
#include "debugger/windows/source_assembly.h"
#include "debugger/windows/source_editing.h"

#include <wx/window.h>

#include <string>
#include <vector>

// Opens the inside of an Interfaz_Debug to GUI tests: widgets, child windows, view state, the
// session and its run control, plus ways to drive the window. The accessors hold no state of their
// own and go through the one window reference, so a test sees the window's present state. Members
// of the window itself come out through a macro; the ones below it pass through views, editing,
// assembly, settings, session or link, which have to exist when the accessor is called. The last
// methods send toolkit events or call the window directly, so a test can act first and then read
// the result through the accessors.
struct DebuggerWindowAccess {
    explicit DebuggerWindowAccess(Interfaz_Debug &window) : w(window) {}
    // Not owned: the window has to outlive this object. Being a reference, it stays non-const
    // inside const methods, which is why these can hand out mutable access.
    Interfaz_Debug &w;

// Defines an accessor named like the member it returns. The result is a reference to the member
// itself, so for a pointer member a test sees the pointer as it is now, also after the window has
// replaced or cleared it. A renamed window member has to be renamed in the list below too.
#define KYR_EXPOSE(member)                                                                         \
    auto &member() const {                                                                         \
        return w.member;                                                                           \
    }
    KYR_EXPOSE(portText)
    KYR_EXPOSE(changePortButton)
    KYR_EXPOSE(statusText)
    KYR_EXPOSE(connectButton)
    KYR_EXPOSE(binPicker)
    KYR_EXPOSE(asmPicker)
    KYR_EXPOSE(dataPicker)
    KYR_EXPOSE(startButton)
    KYR_EXPOSE(cycleButton)
    KYR_EXPOSE(instructionButton)
    KYR_EXPOSE(clockButton)
    KYR_EXPOSE(datapathButton)
    KYR_EXPOSE(saveDataButton)
    KYR_EXPOSE(listingGrid)
    KYR_EXPOSE(dataGrid)
    KYR_EXPOSE(irText)
    KYR_EXPOSE(pcText)
    KYR_EXPOSE(marText)
    KYR_EXPOSE(mdrText)
    KYR_EXPOSE(spText)
    KYR_EXPOSE(srText)
    KYR_EXPOSE(acText)
    KYR_EXPOSE(busCText)
    KYR_EXPOSE(aluAText)
    KYR_EXPOSE(aluBText)
    KYR_EXPOSE(aluOutText)
    KYR_EXPOSE(r0Text)
    KYR_EXPOSE(r7Text)
    KYR_EXPOSE(pcLabel)
    KYR_EXPOSE(r0Label)
    KYR_EXPOSE(aluALabel)
    KYR_EXPOSE(r7Label)
    KYR_EXPOSE(wregCheck)
    KYR_EXPOSE(ipcCheck)
    KYR_EXPOSE(rspCheck)
    KYR_EXPOSE(op0Check)
    KYR_EXPOSE(microInstructionLabel)
    KYR_EXPOSE(logWindow)
    KYR_EXPOSE(logList)
    KYR_EXPOSE(datapathWindow)
    KYR_EXPOSE(portName)
    KYR_EXPOSE(runBar)
    KYR_EXPOSE(historyWindow)
    KYR_EXPOSE(stackWindow)
    KYR_EXPOSE(timingWindow)
    KYR_EXPOSE(breakpointWindow)
    KYR_EXPOSE(instructionWindow)
    KYR_EXPOSE(formPanel)
#undef KYR_EXPOSE
    // The views of the state.
    int &highlightedRow() const {
        // Returned by reference, so a test can set the row as well as read it.
        return w.views->highlightedRow;
    }
    wxStaticText *flagsText() const {
        return w.views->flagsText;
    }
    DisplayLeds *displayLeds() const {
        return w.views->displayLeds;
    }
    wxTextCtrl *goToText() const {
        return w.views->goToText;
    }
    SourceEditor *sourceView() const {
        return w.views->sourceView;
    }
    EditorBar *editorBar() const {
        return w.views->editorBar;
    }
    SourceEditing &editing() const {
        return *w.editing;
    }
    // Hands out the owning pointer itself, not the object, so a test can tell whether marks exist
    // at all and can replace or reset them.
    std::unique_ptr<DataGridMarks> &dataMarks() const {
        return w.views->dataMarks;
    }
    // A borrowed pointer: the views keep ownership, and it is null while they hold none.
    ValueFormats *valueFormats() const {
        return w.views->valueFormats.get();
    }

    consolaLog *diagnosticsWindow() const {
        return w.assembly->diagnosticsWindow;
    }

    RememberedSettings *settings() const {
        return w.settings.get();
    }

    wxTimer &presenceTimer() const {
        return w.presenceTimer;
    }

    // The session, and its state as it tells it; a test changes it as the window does, through
    // the session's calls.
    BoardSession &session() const {
        return w.session;
    }
    const CodeMemoryImage &codeImage() const {
        return w.session.program();
    }
    const DataMemoryImage &dataImage() const {
        return w.session.state().data;
    }
    const StateRecord &stateRecord() const {
        return w.session.state().record;
    }
    // True in the free clock mode alone; a session that is stepping or stopped gives false.
    bool clockRunning() const {
        return w.session.mode() == SessionMode::freeClock;
    }
    bool boardReady() const {
        return w.session.boardReady();
    }
    bool dataLoaded() const {
        return w.session.dataLoaded();
    }
    RunControl &run() const {
        return w.session.runControl();
    }

    // A run is under way: its thread has the link, and the window has not taken its end yet.
    bool running() const {
        return w.session.busy();
    }
    // The rate of the built-in board's free clock.
    unsigned builtinBoardHz() const {
        // The board is reached through with(), which passes it to the lambda; the rate is returned
        // as a value, so no reference to the board leaves the call.
        return w.link.builtinBoard().with([](simulated_board &board) { return board.hz(); });
    }
    std::array<wxCheckBox *, 22> checks() const {
        return w.signalChecks();
    }
    // The text fields of the register and bus views, R0-R7 last.
    std::vector<wxTextCtrl *> registerFields() const {
        // 19 fields in a fixed order: the eleven register, bus and ALU fields first, then R0 at
        // index 11 up to R7 at index 18. A test that counts on R0-R7 being last breaks if a field
        // is appended after them.
        return {w.irText,   w.pcText,   w.marText,  w.mdrText,    w.spText, w.srText, w.acText,
                w.busCText, w.aluAText, w.aluBText, w.aluOutText, w.r0Text, w.r1Text, w.r2Text,
                w.r3Text,   w.r4Text,   w.r5Text,   w.r6Text,     w.r7Text};
    }
    // The register and bus fields together, as they lie on the screen.
    wxRect registersOnScreen() const {
        // Starts from a real field, not an empty rectangle, and grows to the smallest one that
        // covers them all; meeting irText again in the loop changes nothing. Screen coordinates
        // keep the result right even if the fields have different parents.
        wxRect all = w.irText->GetScreenRect();
        for (wxTextCtrl *field : registerFields()) {
            all.Union(field->GetScreenRect());
        }
        return all;
    }
    // Copies the text of the first column, top to bottom, so the lines stay valid after the log
    // changes.
    std::vector<wxString> logLines() const {
        std::vector<wxString> lines;
        for (long i = 0; i < w.logList->GetItemCount(); ++i) {
            lines.push_back(w.logList->GetItemText(i));
        }
        return lines;
    }

    // Handlers, as the toolkit would call them.
    void click(wxButton *button) const {
        // ProcessEvent runs the handlers before it returns, so a test can check the effect on the
        // next line. The button's enabled state is not looked at here; a test that cares has to
        // ask for it itself.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void sayWhyGreyed(wxMenu *menu) const {
        w.sayWhyGreyed(menu);
    }
    // A command of the menus, the toolbar or the keyboard.
    void command(int id) const {
        // wxWidgets reports menu items, toolbar tools and accelerator keys with this same event
        // type, so one event with the command's id stands for all three.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&w);
        w.GetEventHandler()->ProcessEvent(event);
    }
    // SetValue sends no event of its own, so the box is toggled first and the event sent after it,
    // and the handler finds the new state in the box. The event carries no checked value; a
    // handler has to read it from the box.
    void clickCheck(wxCheckBox *check) const {
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(event);
    }
};
