// "Juego de instrucciones" (menu "Ayuda"): a row per instruction keyword from the instruction
// tables, with its encoding, cycles and effect, and under the list the chosen one's micro-program
// step by step.
#pragma once

#include <wx/frame.h>

class wxListCtrl;
class wxTextCtrl;

class InstructionWindow : public wxFrame {
  public:
    explicit InstructionWindow(wxWindow *parent);

    wxListCtrl *list() const { return rows; }
    wxTextCtrl *details() const { return detail; }
    // The instruction of that row in full, below the list.
    void showRow(long row);

  private:
    wxListCtrl *rows;
    wxTextCtrl *detail;
};
