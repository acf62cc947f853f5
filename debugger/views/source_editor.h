// The source as the student writes it: coloured by the assembler's own tokens, checked by the
// assembler in process as it is typed (a squiggle under the fault, its message under the line),
// with line numbers, the address of each line's instruction ("Dir."), the breakpoints in a margin
// a click toggles, and the line of the instruction being fetched marked in the listing's colour.
#pragma once

#include "present/source_map.h"

#include <wx/stc/stc.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class SourceEditor : public wxStyledTextCtrl {
  public:
    // `hasBreakpoint` and `toggleBreakpoint` take a program address: the editor only shows them.
    SourceEditor(wxWindow *parent, const wxColour &markColour,
                 std::function<bool(int address)> hasBreakpoint,
                 std::function<void(int address)> toggleBreakpoint);

    // The file's bytes (UTF-8, or Latin-1 from other systems) with the map of its program; an
    // empty map for a source that did not assemble. Text equal to what the editor holds keeps the
    // editor's place and its undo history. The text counts as saved.
    void showSource(const std::string &bytes, const SourceMap &map);
    // No source: a program image was chosen. Nothing can be typed.
    void clearSource();
    bool holdsSource() const { return !GetReadOnly(); }

    // The text as the file would hold it: UTF-8.
    std::string sourceBytes() const;
    // Lines as a file's lines are counted: a last line end opens no line.
    int sourceLines() const;
    wxString lineText(int row) const;
    // The "Dir." margin of a line: "$0A", or empty.
    wxString addressText(int row) const;

    // The assembler in process on the text now; marks replace those of the last check.
    void checkNow();
    bool hasError(int row) const { return errorLines.count(row) != 0; }
    // The first line in error, from 1; 0 when there is none.
    int firstErrorLine() const { return errorLines.empty() ? 0 : errorLines.begin()->first + 1; }
    // Its message(s), as the annotation under the line shows them.
    wxString errorText(int row) const;

    // Puts the cursor on a line (counted from 1) and brings it into view.
    void goToLine(int line);
    // Marks the line of the instruction at `address`, or none for 255 or an address that comes
    // from no line. Lines move with the text typed above them.
    void markAddress(int address);
    int markedRow() const;
    // The address of the instruction of the program shown that stands on a line (from 0), or -1.
    int addressAt(int row) const;
    // The line (from 0) that holds the instruction at `address`, or -1.
    int rowOf(int address) const;
    // The breakpoints drawn again from the session's.
    void showBreakpoints();
    // The lines (from 0) that carry a breakpoint now, after whatever was typed.
    std::vector<int> breakpointRows() const;

    // The file's text was shown again (a load, a reload, the same text after assembling).
    std::function<void()> textLoaded;
    // The text left or came back to its saved state.
    std::function<void()> modifiedChanged;

    // Margins, styles and markers, for the header drawn over them and for tests.
    enum Margin { breakpointMargin = 0, lineNumberMargin = 1, addressMargin = 2 };
    enum Marker { anchorMarker = 0, breakpointMarker = 1, currentMarker = 2, arrowMarker = 3 };
    static constexpr int errorIndicator = 8;
    static constexpr int warningIndicator = 9;
    static constexpr int checkDelayMs = 40;

  private:
    void styleFrom(int end);
    void setAddresses(const SourceMap &map);
    void marginClicked(wxStyledTextEvent &event);
    void textChanged(wxStyledTextEvent &event);

    std::function<bool(int)> hasBreakpoint;
    std::function<void(int)> toggleBreakpoint;
    std::vector<int> anchors;           // by address: the handle of its line's anchor, or -1
    std::map<int, wxString> errorLines; // by line from 0: its errors' messages
    int markedHandle = -1;              // the current-instruction marker, -1 for none
    wxTimer checkTimer;
    bool loading = false; // the text is being replaced: no check, no modification news
};

// The titles over the editor's margins and text: "Dir." over the addresses, as the view has shown
// them.
wxWindow *makeSourceHeader(wxWindow *parent, SourceEditor *editor);
