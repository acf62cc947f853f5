// "Cronograma": the control signals and a few registers over the last cycles of the step
// history, as a timing diagram. One row a signal, lit green as the datapath picture lights its
// arrows; the current cycle marked; a click on a cycle goes back to it, the wheel zooms, and
// "Exportar VCD…" writes the cycles held as kyrrun writes a run's.
#pragma once

#include "session/session_observer.h"
#include "session/timing_cycles.h"

#include <wx/frame.h>

#include <vector>

class BoardSession;
class TimingPlot;
class wxButton;

class TimingWindow : public wxFrame, public SessionObserver {
  public:
    // The cycles a diagram holds, newest last.
    static constexpr std::size_t cyclesHeld = 1000;

    TimingWindow(wxWindow *parent, BoardSession &session);

    // The history as it is now, the current cycle in sight.
    void follow();
    const std::vector<TimedCycle> &cycles() const { return held; }
    wxWindow *plot() const;
    // A cycle's column scrolled into sight, and its middle in the plot's coordinates.
    wxPoint showCycle(std::size_t index);
    wxButton *exportButton() const { return exporter; }
    // Writes the VCD of the cycles held to `path`, whole or not at all; false with a message.
    bool exportTo(const wxString &path);

    void stateChanged() override { follow(); }
    void programChanged() override { follow(); }

  private:
    BoardSession &session;
    std::vector<TimedCycle> held;
    TimingPlot *rows;
    wxButton *exporter;
};
