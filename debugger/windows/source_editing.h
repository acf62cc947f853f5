// The source file behind the editor: saving it (Ctrl+S, atomically), saving and assembling it
// (Ctrl+R), the asterisk of unsaved changes in the title, the question before they are lost,
// and a change another editor made on disk, reloaded with the breakpoints on their lines.
#pragma once

#include "debugger/windows/interfaz.h"
#include "session/board_session.h"

#include <wx/textentry.h>
#include <wx/timer.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class MachineViews;
class SourceAssembly;
class SourceEditor;

class SourceEditing {
  public:
    SourceEditing(interfaz &form, BoardSession &session, MachineViews &views,
                  SourceAssembly &assembly);
    ~SourceEditing();

    // "Nuevo fuente": once the source in the editor may go, an empty one with no file yet.
    void newSource();
    // Ctrl+S: true when the file holds the editor's text, already or now. A failed save says
    // why and leaves the file as it was. A source with no file yet asks for its name first.
    bool save();
    // Ctrl+R: saved, then assembled as Ctrl+R assembles; the breakpoints stay on their lines.
    void saveAndAssemble();
    // Before the source leaves the editor (another file, closing): true when it may. Unsaved
    // changes are saved, dropped or kept, as the student answers.
    bool mayLeaveSource();
    // Ctrl+Z and Ctrl+Y: in the text field that has the focus, else in the editor.
    void undo();
    void redo();
    void find();
    void goToLine();
    // The file looked at again: a change made elsewhere is reloaded and assembled at once, or
    // asked about when the editor holds unsaved changes.
    void checkDisk();

    static constexpr int diskPollMs = 1000;

  private:
    wxTextEntry *focusedField() const;

    struct DiskStamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size;
        bool operator==(const DiskStamp &other) const {
            return time == other.time && size == other.size;
        }
    };
    std::optional<DiskStamp> stampOnDisk() const;
    void showTitle();
    wxString sourceName() const;
    // The name a source with no file yet is saved as, asked for; nothing when cancelled.
    std::optional<wxString> askSourceName();
    // The editor's text written whole to `path`; false, and why in a box, when it was not.
    bool writeTo(const wxString &path);
    // Assembled again; on success each breakpoint at the first address of a pair moves, with
    // its condition and state, to the instruction on the second, a line (from 0) of the text the
    // editor shows afterwards.
    void assembleKeeping(const std::vector<std::pair<int, int>> &kept);
    void reloadFromDisk();

    interfaz &form;
    BoardSession &session;
    MachineViews &views;
    SourceEditor &editor;
    SourceAssembly &assembly;
    const wxString plainTitle;
    std::optional<DiskStamp> known; // the file as last loaded or saved
    wxTimer diskTimer;
    bool checking = false; // a question about the disk is open
};
