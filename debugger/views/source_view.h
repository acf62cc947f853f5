// The assembled source beside the listing: every line with its labels and comments, the
// address of the instruction it holds, and the line of the instruction being fetched marked in
// the listing's colour.
#pragma once

#include "present/diagnostic_lines.h"
#include "present/source_map.h"

#include <wx/grid.h>

#include <map>
#include <string>
#include <vector>

class SourceView : public wxGrid {
  public:
    SourceView(wxWindow *parent, const wxColour &markColour, const wxColour &plainColour);

    // Shows the source's lines (as read from its file) with the map of its program.
    void showSource(const std::vector<std::string> &lines, const SourceMap &map);
    // No source: a program image was chosen.
    void clearSource();
    // Marks the lines the assembler complained about: a red line number, the messages as the
    // line's tooltip. Nothing is marked after the next showSource.
    void markErrors(const std::vector<DiagnosticLine> &errors);
    bool hasError(int row) const { return errorMessages.count(row) != 0; }
    // Brings a line (counted from 1) into view and puts the cursor on it.
    void goToLine(int line);
    // Marks the line of the instruction at `address`, or none for 255 or an address that
    // comes from no line.
    void markAddress(int address);
    // The marked line, counted from 0; -1 for none.
    int markedRow() const { return marked; }
    // The address of the instruction on a row (a line counted from 0), or -1 for none.
    int addressAt(int row) const { return row < 0 ? -1 : map.addressOf(row + 1); }

    void DrawRowLabel(wxDC &dc, int row) override;

  private:
    const wxColour &rowColour(int row) const;
    // A row's background and text together, as marked, wrong or plain.
    void paintRow(int row);
    void showErrorTip(wxMouseEvent &event);

    SourceMap map;
    std::map<int, wxString> errorMessages; // by row
    int marked = -1;
    wxColour markColour;
    wxColour plainColour;
};
