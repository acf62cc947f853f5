// What the data memory grid shows beyond its values: the cells the last state read changed,
// the cells SP and MAR point at, a cell's signed value as its tool tip, and going to an address.
#pragma once

#include "isa/state_record.h"
#include "present/number_format.h"
#include "session/change_tracker.h"

#include <wx/grid.h>

#include <cstdint>
#include <memory>

// The rows SP and MAR point at, shared with the grid's cell renderer; -1 before any read.
struct PointerRows {
    int sp = -1;
    int mar = -1;
};

class DataGridMarks {
  public:
    // `data` is the image the grid shows; it must outlive the marks.
    DataGridMarks(wxGrid *grid, const DataMemoryImage &data);
    ~DataGridMarks();
    DataGridMarks(const DataGridMarks &) = delete;
    DataGridMarks &operator=(const DataGridMarks &) = delete;

    // After a state read: the changed cells and the two pointers.
    void show(const ChangeTracker &changes, std::uint8_t sp, std::uint8_t mar);
    // Scrolls the row of `address` to the top of the grid and puts the cursor there.
    void goTo(std::uint8_t address);
    const PointerRows &pointers() const { return *rows; }
    // The tool tip of a row's cells.
    wxString toolTip(int row) const;
    // The tip under the pointer again, after its cell changed.
    void refreshToolTip();
    // How the tips write a cell's value: signed unless chosen.
    void setValueFormat(NumberFormat format);

  private:
    void OnGridMotion(wxMouseEvent &event);

    wxGrid *grid;
    const DataMemoryImage &data;
    std::shared_ptr<PointerRows> rows;
    int toolTipRow = -1;
    NumberFormat valueFormat = NumberFormat::signedDecimal;
};
