#include "source_view.h"

#include "byte_text.h"
#include "window_text.h"

#include <algorithm>

namespace {

constexpr int addressColumn = 0;
constexpr int textColumn = 1;

// Sources written on other systems may be Latin-1 rather than UTF-8.
wxString sourceText(const std::string &line) {
    const std::string expanded = expandTabs(line);
    const wxString text = wxString::FromUTF8(expanded);
    return text.empty() && !expanded.empty() ? wxString(expanded.c_str(), wxConvISO8859_1) : text;
}

} // namespace

SourceView::SourceView(wxWindow *parent, const wxColour &markColour, const wxColour &plainColour)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200)), markColour(markColour),
      plainColour(plainColour) {
    CreateGrid(0, 2, wxGridSelectCells);
    EnableEditing(false);
    EnableDragGridSize(false);
    SetMargins(0, 0);
    SetColLabelValue(addressColumn, utf8("Dir."));
    SetColLabelValue(textColumn, "Fuente");
    SetColSize(addressColumn, 40);
    SetColSize(textColumn, 200);
    SetColLabelSize(30);
    SetRowLabelSize(36);
    SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    SetMinSize(wxSize(300, 200));
    // The text column takes whatever width the view has, and the marked line stays in sight
    // when the window's layout changes the view's height.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        SetColSize(textColumn,
                   std::max(200, GetGridWindow()->GetClientSize().x - GetColSize(addressColumn)));
        CallAfter([this] {
            if (marked >= 0) {
                MakeCellVisible(marked, textColumn);
            }
        });
    });
}

void SourceView::showSource(const std::vector<std::string> &lines, const SourceMap &sourceMap) {
    clearSource();
    map = sourceMap;
    AppendRows(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        SetRowLabelValue(row, wxString::Format("%d", row + 1));
        SetCellValue(row, textColumn, sourceText(lines[row]));
    }
    for (unsigned address = 0; address < map.programLength(); ++address) {
        const int row = map.lineOf(address) - 1;
        if (row < GetNumberRows()) {
            SetCellValue(row, addressColumn,
                         "$" + formatHexByte(static_cast<std::int16_t>(address)));
        }
    }
}

void SourceView::clearSource() {
    marked = -1;
    map = SourceMap();
    if (GetNumberRows() > 0) {
        DeleteRows(0, GetNumberRows());
    }
}

void SourceView::markAddress(int address) {
    if (marked >= 0) {
        for (int column : {addressColumn, textColumn}) {
            SetCellBackgroundColour(marked, column, plainColour);
        }
    }
    const int line = address >= 0 && address < 255 ? map.lineOf(unsigned(address)) : 0;
    marked = line > 0 && line <= GetNumberRows() ? line - 1 : -1;
    if (marked >= 0) {
        for (int column : {addressColumn, textColumn}) {
            SetCellBackgroundColour(marked, column, markColour);
        }
        MakeCellVisible(marked, textColumn);
    } else if (GetNumberRows() > 0) {
        MakeCellVisible(0, textColumn);
    }
    ForceRefresh();
}
