/*
 * Builds the tooltip from the cell's text and the current symbols while the mouse moves over the
 * listing's cells or row labels.
 */
#include "debugger/views/listing_tips.h"

#include <wx/grid.h>
#include <wx/tooltip.h>

void bindListingTips(wxGrid *listing, std::function<const SourceSymbols &()> symbols) {
    const auto show = [listing, symbols](wxMouseEvent &event) {
        event.Skip();
        // The mouse position is relative to the visible part, so scrolling is added back; below
        // the last row the result is negative.
        const int row = listing->YToRow(listing->CalcUnscrolledPosition(event.GetPosition()).y);
        const wxString tip =
            row < 0 ? wxString()
                    : wxString::FromUTF8(listingTip(listing->GetCellValue(row, 0).utf8_string(),
                                                    symbols(), static_cast<unsigned>(row)));
        wxWindow *window = static_cast<wxWindow *>(event.GetEventObject());
        // An unchanged tip is left alone instead of being replaced on every motion.
        if (window->GetToolTipText() != tip) {
            window->SetToolTip(tip.empty() ? nullptr : new wxToolTip(tip));
        }
    };
    listing->GetGridWindow()->Bind(wxEVT_MOTION, show);
    listing->GetGridRowLabelWindow()->Bind(wxEVT_MOTION, show);
}
