// The views of the machine's state in the main window, drawn from the session when it tells.
#pragma once

#include "debugger/views/data_grid_marks.h"
#include "debugger/views/value_formats.h"
#include "debugger/views/view_colours.h"
#include "debugger/windows/interfaz.h"
#include "present/source_symbols.h"
#include "session/board_session.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DisplayLeds;
class EditorBar;
class SourceEditor;

class MachineViews : private SessionObserver {
  public:
    static constexpr int noRow = 255;

    // Adds its views to the form's layout; `log` takes the debug log's lines.
    MachineViews(interfaz &form, BoardSession &session, std::function<void(const wxString &)> log);

    void showState(bool repaintWindow = true);
    void fillRegisterFields();
    void showControlSignals(bool repaintWindow = true);
    void fillDataGrid();
    void markCurrentRow(int row);
    // The fields, checks and listing greyed out while the state shown is no news.
    void enableStateViews(bool enable);
    // Red for an active signal, black for an idle one, grey while the boxes are disabled.
    void paintSignalLabels();

    // The grids' address labels, and the colours of the input and output rows of the memory.
    void labelRows(const wxColour &input, const wxColour &output);
    void blankListing();
    void setListingCell(int row, const wxString &text);
    void fillListing(const wxString &path);
    void showSource(const wxString &source, const std::string &mapPath);
    // The source's lines with no addresses: it did not assemble.
    void showSourceText(const wxString &source);
    void dimListingAfter(unsigned programLength);

    int highlightedRow = noRow;
    // The listing's cursor moves for the mark, not for the user.
    bool markingRow = false;
    wxColour currentRowColour = viewColours().currentRowBackground;
    wxColour plainRowColour = viewColours().rowBackground;
    std::unique_ptr<DataGridMarks> dataMarks;
    std::unique_ptr<ValueFormats> valueFormats; // the fields' and the memory tips' formats
    wxStaticText *flagsText = nullptr;
    DisplayLeds *displayLeds = nullptr;
    wxTextCtrl *goToText = nullptr;
    SourceEditor *sourceView = nullptr;
    EditorBar *editorBar = nullptr; // find and go to line, under the source
    // The labels "Ir a" takes besides addresses: the program's, once its source assembled.
    std::function<const SourceSymbols &()> symbols;

  private:
    void stateChanged() override;
    void dataEdited(unsigned address) override;
    void breakpointsChanged() override;
    void markChanges();
    void goToAddress();
    // The register and bus fields, each with the record bytes it shows.
    struct MarkedField {
        wxTextCtrl *field;
        unsigned byte, count;
    };
    std::array<MarkedField, 19> markedFields() const;
    static bool isGeneral(const MarkedField &f) { return f.byte < record_byte::R0 + 8; }
    // `yellow`: a general register's field, which keeps its own background on every theme.
    static void styleField(wxTextCtrl *field, bool changed, bool yellow);
    // A listing row's text and background, as marked, listed or past the program's end.
    void paintListingRow(int row);

    interfaz &form;
    BoardSession &session;
    std::function<void(const wxString &)> log;
    std::vector<bool> fieldMarks; // per entry of markedFields: shown as changed
    bool flagsMarked = false;     // the flags shown in the colour of a change
    unsigned listingLength = 256; // rows past it are dimmed
};
