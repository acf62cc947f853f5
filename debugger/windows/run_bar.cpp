#include "debugger/windows/run_bar.h"

#include "session/run_control.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

const std::vector<Shortcut> shortcuts = {
    {wxACCEL_CTRL, 'O', openSourceId},
    {wxACCEL_CTRL, 'R', reassembleId},
    {wxACCEL_NORMAL, WXK_F10, stepInstructionId},
    {wxACCEL_NORMAL, WXK_F11, stepCycleId},
    {wxACCEL_SHIFT, WXK_F10, stepBackInstructionId},
    {wxACCEL_SHIFT, WXK_F11, stepBackCycleId},
    {wxACCEL_NORMAL, WXK_F5, continueId},
    {wxACCEL_SHIFT, WXK_F5, stopRunId},
    {wxACCEL_NORMAL, WXK_ESCAPE, stopRunId},
    {wxACCEL_NORMAL, WXK_F9, breakpointId},
    {wxACCEL_NORMAL, WXK_F6, connectId},
    {wxACCEL_NORMAL, WXK_F8, activateStartId},
};

namespace {

struct MenuEntry {
    RunCommandId command; // 0: a separator
    const char *label;    // UTF-8
};

struct MenuDefinition {
    const char *title;
    std::vector<MenuEntry> entries;
};

const MenuDefinition menus[] = {
    {"Archivo", {{openSourceId, "Abrir fuente..."}, {reassembleId, "Reensamblar y recargar"}}},
    {"Ejecución",
     {{connectId, "Conectar"},
      {activateStartId, "Activar Start"},
      {RunCommandId(0), ""},
      {stepInstructionId, "Ejecutar instrucción"},
      {stepCycleId, "Ejecutar ciclo"},
      {stepBackInstructionId, "Retroceder instrucción"},
      {stepBackCycleId, "Retroceder ciclo"},
      {RunCommandId(0), ""},
      {continueId, "Continuar"},
      {runToCursorId, "Ejecutar hasta el cursor"},
      {stopRunId, "Detener"},
      {RunCommandId(0), ""},
      {breakpointId, "Poner o quitar punto de ruptura"}}},
    {"Ver",
     {{diagnosticsId, "Diagnósticos del ensamblador"},
      {historyId, "Historial"},
      {timingId, "Cronograma"}}},
};

wxString menuLabel(const MenuEntry &entry) {
    wxString label = wxString::FromUTF8(entry.label);
    for (const Shortcut &s : shortcuts) {
        if (s.command == entry.command) {
            return label + "\t" + wxAcceleratorEntry(s.flags, s.key).ToString();
        }
    }
    return label;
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
            RefreshRect(field);
        }
    }
};
#endif

wxAcceleratorTable shortcutTable() {
    std::vector<wxAcceleratorEntry> keys;
    for (const Shortcut &s : shortcuts) {
        keys.emplace_back(s.flags, s.key, s.command);
    }
    return wxAcceleratorTable(static_cast<int>(keys.size()), keys.data());
}

} // namespace

void shareShortcuts(wxFrame *window, wxFrame *owner) {
    window->SetAcceleratorTable(shortcutTable());
    for (const Shortcut &s : shortcuts) {
        window->Bind(
            wxEVT_MENU,
            [owner](wxCommandEvent &event) {
                wxCommandEvent command(wxEVT_MENU, event.GetId());
                command.SetEventObject(owner);
                owner->GetEventHandler()->ProcessEvent(command);
            },
            s.command);
    }
}

RunBar buildRunBar(wxFrame *frame) {
    wxMenuBar *bar = frame->GetMenuBar();
    if (bar == nullptr) {
        bar = new wxMenuBar;
        frame->SetMenuBar(bar);
    }
    for (const MenuDefinition &definition : menus) {
        auto *menu = new wxMenu;
        for (const MenuEntry &entry : definition.entries) {
            if (entry.command == 0) {
                menu->AppendSeparator();
            } else {
                menu->Append(entry.command, menuLabel(entry));
            }
        }
        bar->Append(menu, wxString::FromUTF8(definition.title));
    }
    // The menus carry one shortcut per command; the table carries them all (Esc as well).
    frame->SetAcceleratorTable(shortcutTable());

    wxToolBar *tools = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_NOICONS);
    RunBar run;
    run.continueButton = new wxButton(tools, continueId, "Continuar (F5)");
    run.cursorButton = new wxButton(tools, runToCursorId, "Hasta el cursor");
    run.stopButton = new wxButton(tools, stopRunId, "Detener (Esc)");
    run.backInstructionButton =
        new wxButton(tools, stepBackInstructionId, wxString::FromUTF8("Retroceder instrucción"));
    run.backCycleButton = new wxButton(tools, stepBackCycleId, "Retroceder ciclo");
    wxArrayString speeds;
    for (int speed : runSpeeds) {
        speeds.Add(speed > 0 ? wxString::Format("%d instr/s", speed)
                             : wxString::FromUTF8("Máxima"));
    }
    run.speedChoice = new wxChoice(tools, wxID_ANY, wxDefaultPosition, wxDefaultSize, speeds);
    run.speedChoice->SetSelection(static_cast<int>(runSpeeds.size()) - 1);
    for (wxControl *control :
         std::initializer_list<wxControl *>{run.continueButton, run.cursorButton, run.stopButton,
                                            run.backInstructionButton, run.backCycleButton}) {
        tools->AddControl(control);
    }
    tools->AddSeparator();
    tools->AddControl(new wxStaticText(tools, wxID_ANY, "Velocidad:"));
    tools->AddControl(run.speedChoice);
    tools->Realize();

#ifdef __WXGTK__
    frame->SetStatusBar(new LazyStatusBar(frame, wxID_ANY));
    frame->GetStatusBar()->SetFieldsCount(2);
#else
    frame->CreateStatusBar(2);
#endif
    const int widths[] = {-1, 400}; // room for ten digits in each counter
    frame->SetStatusWidths(2, widths);
    return run;
}
