// How the register and bus fields and the memory grid's tool tips write their values: each field
// in the format chosen from its context menu (hexadecimal unless chosen), the tips in the one
// chosen from the grid's. A field whose format needs more room widens to hold it.
#pragma once

#include "isa/state_record.h"
#include "present/number_format.h"

#include <wx/grid.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

class ValueFormats {
  public:
    // A field and the record bytes it shows, high byte first.
    struct Field {
        wxTextCtrl *field;
        unsigned byte, count;
    };

    // `changed` redraws what shows the values, after a choice.
    ValueFormats(std::vector<Field> fields, wxGrid *grid, std::function<void()> changed);

    wxString fieldText(std::size_t index, const StateRecord &record) const;
    NumberFormat fieldFormat(std::size_t index) const { return formats[index]; }
    void setFieldFormat(std::size_t index, NumberFormat format);
    NumberFormat memoryFormat() const { return tipFormat; }
    void setMemoryFormat(NumberFormat format);

    // The choices as the settings keep them: one key per field, and the tips' key.
    std::string fieldKeys() const;
    void restoreFieldKeys(const std::string &keys);

  private:
    void offerFieldFormats(std::size_t index, const wxPoint &where);
    void offerMemoryFormats();
    // The field as wide as its widest value in its format needs, never narrower than made.
    void fitField(std::size_t index);

    std::vector<Field> fields;
    std::vector<int> madeWidths;
    std::vector<NumberFormat> formats;
    wxGrid *grid;
    NumberFormat tipFormat = NumberFormat::signedDecimal;
    std::function<void()> changed;
};
