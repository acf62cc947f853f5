/*
 * A styled text control holds the source and ties program addresses to their lines through
 * invisible markers, whose handles sit in `anchors`, so addresses and marks follow the text as it
 * is edited. showSource loads the text, sets the anchors, draws the breakpoints and runs the
 * check, in that order because breakpoints are placed through the anchors. Typing restarts a short
 * timer whose tick calls checkNow, which rebuilds squiggles, annotations and `errorLines`. The
 * control asks styleFrom for colours when it needs text styled. `loading` silences the change
 * handlers while code replaces the text.
 */
#include "debugger/views/source_editor.h"

#include "debugger/app/window_text.h"
#include "debugger/views/view_colours.h"
#include "lsp/document.h"
#include "lsp/source_tokens.h"
#include "present/byte_text.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The text's styles: one per kind of token the assembler's scanner tells apart.
enum Style {
    plainStyle = 0,
    mnemonicStyle,
    registerStyle,
    numberStyle,
    nameStyle,
    labelStyle, // a name defined on its line, "NAME:" or ".EQU NAME ="
    directiveStyle,
    commentStyle,
    unexpectedStyle,
    errorNoteStyle = 40, // the annotations under a line: past the predefined styles
    warningNoteStyle,
};

// Judges a token by its kind alone, so labelStyle is not returned here: styleFrom picks it after
// looking at the next token. Punctuation shares the plain style.
int styleOf(token_kind kind) {
    switch (kind) {
    case token_kind::directive:
        return directiveStyle;
    case token_kind::mnemonic:
        return mnemonicStyle;
    case token_kind::reg:
        return registerStyle;
    case token_kind::number:
        return numberStyle;
    case token_kind::name:
        return nameStyle;
    case token_kind::comment:
        return commentStyle;
    case token_kind::unexpected:
        return unexpectedStyle;
    case token_kind::punctuation:
        break;
    }
    return plainStyle;
}

// Sources written on other systems may be Latin-1 rather than UTF-8.
wxString decoded(const std::string &bytes) {
    // FromUTF8 gives an empty string for invalid bytes, so an empty result from bytes that are not
    // empty means the text is not UTF-8. Latin-1 gives every byte a character, so the second
    // reading keeps them all.
    const wxString text = wxString::FromUTF8(bytes);
    return text.empty() && !bytes.empty() ? wxString(bytes.c_str(), wxConvISO8859_1, bytes.size())
                                          : text;
}

// The context menu's entries, in the window's language.
const struct {
    int id;
    const char *label;
} editMenu[] = {{wxID_UNDO, "Deshacer"}, {wxID_REDO, "Rehacer"},
                {wxID_SEPARATOR, ""},    {wxID_CUT, "Cortar"},
                {wxID_COPY, "Copiar"},   {wxID_PASTE, "Pegar"},
                {wxID_SEPARATOR, ""},    {wxID_SELECTALL, "Seleccionar todo"}};

} // namespace

// `anchors` starts with 256 entries of -1, one per address, so rowOf answers -1 until showSource
// brings a map.
SourceEditor::SourceEditor(wxWindow *parent, const wxColour &markColour,
                           std::function<bool(int address)> hasBreakpoint,
                           std::function<void(int address)> toggleBreakpoint)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200)),
      hasBreakpoint(std::move(hasBreakpoint)), toggleBreakpoint(std::move(toggleBreakpoint)),
      anchors(256, -1), checkTimer(this) {
    SetMinSize(wxSize(300, 200));
    // The views' one table, as the listing beside it paints its rows.
    const ViewColours &colours = viewColours();
    const wxColour background = colours.rowBackground;
    const wxColour text = colours.rowText;
    const wxFont font(wxFontInfo(wxNORMAL_FONT->GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, background);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, text);
    // Copies the default style over all the others, so the font and base colours must be set
    // before it and the colours of each token kind after it.
    StyleClearAll();
    SetCaretForeground(text);
    SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    const struct {
        int style;
        wxColour colour;
        bool bold, italic;
    } styles[] = {
        {mnemonicStyle, colours.sourceMnemonic, true, false},
        {registerStyle, colours.sourceRegister, false, false},
        {numberStyle, colours.sourceNumber, false, false},
        {nameStyle, colours.sourceName, false, false},
        {labelStyle, colours.sourceName, true, false},
        {directiveStyle, colours.sourceDirective, true, false},
        {commentStyle, colours.sourceComment, false, true},
        {unexpectedStyle, colours.sourceUnexpected, true, false},
        {errorNoteStyle, colours.errorNoteText, false, true},
        {warningNoteStyle, colours.warningNoteText, false, true},
    };
    for (const auto &s : styles) {
        StyleSetForeground(s.style, s.colour);
        StyleSetBold(s.style, s.bold);
        StyleSetItalic(s.style, s.italic);
    }
    StyleSetBackground(errorNoteStyle, colours.errorNoteBackground);
    StyleSetBackground(warningNoteStyle, colours.warningNoteBackground);
    // With the container lexer the control colours nothing itself: it raises STYLENEEDED, bound
    // below to styleFrom.
    SetLexer(wxSTC_LEX_CONTAINER);
    SetTabWidth(8);
    SetUseTabs(false);
    SetWrapMode(wxSTC_WRAP_NONE);
    // A scroll bar across only when a line is wider than the view: the toolkit's own width of
    // 2,000 pixels kept one there always, over a line of a view that has few.
    SetScrollWidth(1);
    SetScrollWidthTracking(true);

    // Breakpoints and the current line in a margin of their own, then the line numbers, then the
    // addresses.
    SetMarginType(breakpointMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginWidth(breakpointMargin, 16);
    // The margin draws only the markers in its mask. currentMarker is left out because it tints
    // the whole line's background instead of showing a symbol.
    SetMarginMask(breakpointMargin,
                  (1 << breakpointMarker) | (1 << disabledBreakpointMarker) | (1 << arrowMarker));
    SetMarginSensitive(breakpointMargin, true);
    SetMarginType(lineNumberMargin, wxSTC_MARGIN_NUMBER);
    // An empty mask keeps marker symbols out of the numbers.
    SetMarginMask(lineNumberMargin, 0);
    SetMarginWidth(lineNumberMargin, TextWidth(wxSTC_STYLE_LINENUMBER, "_999"));
    SetMarginType(addressMargin, wxSTC_MARGIN_RTEXT);
    SetMarginMask(addressMargin, 0);
    SetMarginWidth(addressMargin, TextWidth(wxSTC_STYLE_LINENUMBER, "_$00_"));
    SetMarginSensitive(addressMargin, true);
    SetMarginCursor(breakpointMargin, wxSTC_CURSORARROW);
    SetMarginCursor(addressMargin, wxSTC_CURSORARROW);
    // Draws nothing: its handle is what lets rowOf find an instruction's line after edits have
    // moved it.
    MarkerDefine(anchorMarker, wxSTC_MARK_EMPTY);
    MarkerDefine(breakpointMarker, wxSTC_MARK_CIRCLE, colours.breakpointLabel.ChangeLightness(70),
                 colours.breakpointLabel);
    MarkerDefine(disabledBreakpointMarker, wxSTC_MARK_CIRCLE, wxColour(130, 130, 130), background);
    MarkerDefine(currentMarker, wxSTC_MARK_BACKGROUND, colours.sourceCurrentLine,
                 colours.sourceCurrentLine);
    MarkerDefine(arrowMarker, wxSTC_MARK_SHORTARROW, wxColour(120, 80, 0), markColour);
    IndicatorSetStyle(errorIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(errorIndicator, colours.errorSquiggle);
    IndicatorSetStyle(warningIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(warningIndicator, colours.warningSquiggle);
    AnnotationSetVisible(wxSTC_ANNOTATION_BOXED);
    // Read-only also stands for "no source", which is what holdsSource reads; showSource lifts it
    // and clearSource puts it back.
    SetReadOnly(true);

    // Its own context menu: the toolkit's is in English.
    UsePopUp(wxSTC_POPUP_NEVER);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent &) {
        wxMenu menu;
        for (const auto &entry : editMenu) {
            if (entry.id == wxID_SEPARATOR) {
                menu.AppendSeparator();
            } else {
                menu.Append(entry.id, utf8(entry.label));
            }
        }
        menu.Enable(wxID_UNDO, CanUndo());
        menu.Enable(wxID_REDO, CanRedo());
        menu.Enable(wxID_CUT, !GetReadOnly() && GetSelectionStart() != GetSelectionEnd());
        menu.Enable(wxID_PASTE, CanPaste());
        // Returns the chosen entry's id, or wxID_NONE when the menu is dismissed, which falls to
        // the default case and does nothing.
        const int chosen = GetPopupMenuSelectionFromUser(menu);
        switch (chosen) {
        case wxID_UNDO:
            Undo();
            break;
        case wxID_REDO:
            Redo();
            break;
        case wxID_CUT:
            Cut();
            break;
        case wxID_COPY:
            Copy();
            break;
        case wxID_PASTE:
            Paste();
            break;
        case wxID_SELECTALL:
            SelectAll();
            break;
        default:
            break;
        }
    });

    Bind(wxEVT_STC_STYLENEEDED,
         [this](wxStyledTextEvent &event) { styleFrom(event.GetPosition()); });
    Bind(wxEVT_STC_MARGINCLICK, &SourceEditor::marginClicked, this);
    Bind(wxEVT_STC_MODIFIED, &SourceEditor::textChanged, this);
    // Replacing the text crosses the save point too. Those events are dropped while `loading` is
    // set, and showSource and clearSource call modifiedChanged once themselves when they are done.
    const auto savePoint = [this](wxStyledTextEvent &) {
        if (!loading && modifiedChanged) {
            modifiedChanged();
        }
    };
    Bind(wxEVT_STC_SAVEPOINTREACHED, savePoint);
    Bind(wxEVT_STC_SAVEPOINTLEFT, savePoint);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent &) { checkNow(); }, checkTimer.GetId());
    // The marked line stays in sight when the window's layout changes the editor's height.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        // Deferred until the resize has been handled, so that LinesOnScreen counts the lines of
        // the new height.
        CallAfter([this] {
            if (const int row = markedRow(); row >= 0) {
                const int first = GetFirstVisibleLine();
                if (row < first || row >= first + LinesOnScreen()) {
                    SetFirstVisibleLine(std::max(0, row - LinesOnScreen() / 3));
                }
            }
        });
    });
}

// ---- the text

void SourceEditor::showSource(const std::string &bytes, const SourceMap &map) {
    const wxString text = decoded(bytes);
    // From here until it is reset, neither the check timer nor modifiedChanged reacts to the
    // changes made below.
    loading = true;
    // The control refuses changes to its text while read-only, even those made by code.
    SetReadOnly(false);
    MarkerDeleteAll(currentMarker);
    MarkerDeleteAll(arrowMarker);
    // The marker behind this handle has just been deleted, so markedRow answers -1 until
    // markAddress is called again.
    markedHandle = -1;
    if (GetText() != text) {
        SetText(text);
        // The undo history goes with the old text; otherwise an undo would bring the previous
        // source back.
        EmptyUndoBuffer();
    }
    // Also needed when the text was equal and not replaced, since it may have held unsaved edits.
    // It comes before `loading` is reset so that its event is swallowed.
    SetSavePoint();
    loading = false;
    // New lines end as the file's do.
    SetEOLMode(bytes.find("\r\n") != std::string::npos ? wxSTC_EOL_CRLF : wxSTC_EOL_LF);
    // Counting at least 100 lines keeps the margin three digits wide or more: 40 lines measure
    // "_999" and 1,200 lines measure "_9999". The width is set on loading, not while typing.
    const int digits = static_cast<int>(std::to_string(std::max(GetLineCount(), 100)).size());
    SetMarginWidth(lineNumberMargin,
                   TextWidth(wxSTC_STYLE_LINENUMBER, "_" + wxString(digits, '9')));
    // Must come before showBreakpoints, which finds its lines through the anchors set here.
    setAddresses(map);
    showBreakpoints();
    // Called directly because `loading` kept the text change from starting the timer.
    checkNow();
    if (textLoaded) {
        textLoaded();
    }
    if (modifiedChanged) {
        modifiedChanged();
    }
}

void SourceEditor::clearSource() {
    loading = true;
    // A check still pending from typing would otherwise run on the emptied text.
    checkTimer.Stop();
    SetReadOnly(false);
    ClearAll();
    EmptyUndoBuffer();
    SetSavePoint();
    SetReadOnly(true);
    // -1 removes the markers of every number, anchors included, so the handles in `anchors` are
    // stale until setAddresses resets them below.
    MarkerDeleteAll(-1);
    markedHandle = -1;
    loading = false;
    // An empty map adds nothing: the call is made to put the anchors back to -1 and to empty the
    // address margin.
    setAddresses(SourceMap());
    AnnotationClearAll();
    errorLines.clear();
    if (modifiedChanged) {
        modifiedChanged();
    }
}

std::string SourceEditor::sourceBytes() const {
    // The control stores its text as UTF-8 and counts positions in bytes, so offsets into this
    // string are also positions in the control. checkNow relies on that to place its squiggles.
    const wxCharBuffer raw = const_cast<SourceEditor *>(this)->GetTextRaw();
    return std::string(raw.data(), raw.length());
}

int SourceEditor::sourceLines() const {
    const int length = GetLength();
    // An empty control still counts one line, while an empty file has none.
    if (length == 0) {
        return 0;
    }
    const int last = GetCharAt(length - 1);
    // The control counts the empty line after a final line end. "A\nB\n" gives 3 there and 2 here;
    // "A\nB" gives 2 in both.
    return GetLineCount() - (last == '\n' || last == '\r' ? 1 : 0);
}

wxString SourceEditor::lineText(int row) const {
    wxString line = GetLine(row);
    // The control returns the line with its ending, which is two characters for CRLF, hence a
    // loop.
    while (!line.empty() && (line.Last() == '\n' || line.Last() == '\r')) {
        line.RemoveLast();
    }
    return line;
}

wxString SourceEditor::addressText(int row) const {
    return const_cast<SourceEditor *>(this)->MarginGetText(row);
}

void SourceEditor::styleFrom(int end) {
    // Backs up to the start of the line where styling stopped, because the scanner works on whole
    // lines and a token may have changed before that point.
    const int begin = PositionFromLine(LineFromPosition(GetEndStyled()));
    const wxCharBuffer raw = GetTextRangeRaw(begin, end);
    const std::string text(raw.data(), raw.length());
    StartStyling(begin);
    // Bytes of `text` styled so far. SetStyling continues from where the last call ended, so each
    // byte must be covered once and in order, or all later colours shift.
    std::size_t styled = 0;
    for (std::size_t line = 0; line < text.size();) {
        const std::vector<source_token> tokens = line_tokens(text, line, text.size());
        // A name followed by ':' on its line is a label's definition.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const source_token &token = tokens[i];
            int style = styleOf(token.kind);
            // In "NAME: ..." the name is followed by ':' and takes the label style; the same name
            // used as an operand keeps the plain name style. Token offsets count from the start of
            // `text`, not of the line.
            if (token.kind == token_kind::name && i + 1 < tokens.size() &&
                tokens[i + 1].kind == token_kind::punctuation && text[tokens[i + 1].begin] == ':') {
                style = labelStyle;
            }
            // Fills the gap before the token, such as spaces or the previous line's end: with 5
            // bytes styled and a token at 8, 3 bytes become plain.
            if (token.begin > styled) {
                SetStyling(static_cast<int>(token.begin - styled), plainStyle);
            }
            SetStyling(static_cast<int>(token.end - token.begin), style);
            styled = token.end;
        }
        const std::size_t newline = text.find('\n', line);
        line = newline == std::string::npos ? text.size() : newline + 1;
    }
    // Whatever follows the last token must be styled too, or the control would go on treating the
    // end of the range as unstyled.
    if (text.size() > styled) {
        SetStyling(static_cast<int>(text.size() - styled), plainStyle);
    }
}

void SourceEditor::textChanged(wxStyledTextEvent &event) {
    event.Skip();
    // Only inserted or deleted text counts. Annotations and indicators raise this event as well,
    // so without the mask each check would schedule the next.
    if (!loading && (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) {
        // Starting a running timer restarts it, so the check comes 40 ms after the last change and
        // a burst of typing costs one check.
        checkTimer.StartOnce(checkDelayMs);
    }
}

// ---- the assembler's word on it

void SourceEditor::checkNow() {
    // A direct call makes a pending tick needless.
    checkTimer.Stop();
    const source_document document(sourceBytes());
    for (int indicator : {errorIndicator, warningIndicator}) {
        // Clearing and filling act on the current indicator, so it has to be selected before each.
        SetIndicatorCurrent(indicator);
        IndicatorClearRange(0, GetLength());
    }
    AnnotationClearAll();
    errorLines.clear();
    std::map<int, std::pair<wxString, bool>> notes; // by line: the text, and whether an error
    for (const diagnostic_mark &mark : document.diagnostics()) {
        if (mark.message.compare(0, 5, "Line ") != 0) {
            continue; // the note that ends a long list names no line
        }
        const int row = static_cast<int>(document.position_of(mark.begin).line);
        // Severity 1 is an error in the Language Server Protocol; the rest are shown as warnings.
        const bool error = mark.severity == 1;
        const wxString message = wxString::FromUTF8(mark.message);
        // A line has one annotation, so its messages are gathered here, one per row of text, and
        // set after the loop. `errorLines` keeps the errors alone, for hasError and errorText.
        auto &[note, hasError] = notes[row];
        note += note.empty() ? message : "\n" + message;
        // One error among a line's messages gives the whole note the error style.
        hasError = hasError || error;
        if (error) {
            wxString &messages = errorLines[row];
            messages += messages.empty() ? message : "\n" + message;
        }
        // A fault found at a line's end is shown under its last character.
        int begin = static_cast<int>(mark.begin);
        int length = static_cast<int>(mark.end - mark.begin);
        // With a line starting at 20 and an empty range at 27, the squiggle goes under the
        // character before 27. PositionBefore and PositionAfter step over whole characters, so one
        // of several bytes is underlined in full. At the start of a line there is nothing before
        // to underline, and only the annotation shows.
        if (length == 0 && begin > PositionFromLine(row)) {
            begin = PositionBefore(begin);
            length = PositionAfter(begin) - begin;
        }
        if (length > 0) {
            SetIndicatorCurrent(error ? errorIndicator : warningIndicator);
            IndicatorFillRange(begin, length);
        }
    }
    for (const auto &[row, note] : notes) {
        AnnotationSetText(row, note.first);
        AnnotationSetStyle(row, note.second ? errorNoteStyle : warningNoteStyle);
    }
}

wxString SourceEditor::errorText(int row) const {
    const auto found = errorLines.find(row);
    return found == errorLines.end() ? wxString() : found->second;
}

// ---- lines, addresses and marks

void SourceEditor::goToLine(int line) {
    // A line outside the text is ignored and the cursor stays where it was.
    if (line < 1 || line > GetLineCount()) {
        return;
    }
    GotoLine(line - 1);
    const int first = GetFirstVisibleLine();
    if (line - 1 < first || line - 1 >= first + LinesOnScreen()) {
        SetFirstVisibleLine(std::max(0, line - 1 - LinesOnScreen() / 3));
    }
}

void SourceEditor::setAddresses(const SourceMap &map) {
    MarkerDeleteAll(anchorMarker);
    MarginTextClearAll();
    // The handles died with the markers deleted above, so each entry is reset before the new map
    // is read.
    std::fill(anchors.begin(), anchors.end(), -1);
    // Expects a program of at most 256 addresses, one per entry of `anchors`.
    for (unsigned address = 0; address < map.programLength(); ++address) {
        // The map counts lines from 1. An address without a line gives 0, so row -1, and is
        // skipped.
        const int row = map.lineOf(address) - 1;
        if (row < 0 || row >= GetLineCount()) {
            continue;
        }
        // Each address gets its own marker, even where several share a line, so each can be looked
        // up by its handle.
        anchors[address] = MarkerAdd(row, anchorMarker);
        // The first address to reach a line names it: if 10 and 11 both come from one line, the
        // margin shows "$0A".
        if (MarginGetText(row).empty()) {
            MarginSetText(row, "$" + formatHexByte(static_cast<std::int16_t>(address)));
            MarginSetStyle(row, wxSTC_STYLE_LINENUMBER);
        }
    }
}

int SourceEditor::rowOf(int address) const {
    if (address < 0 || address >= static_cast<int>(anchors.size()) || anchors[address] < 0) {
        return -1;
    }
    return const_cast<SourceEditor *>(this)->MarkerLineFromHandle(anchors[address]);
}

int SourceEditor::addressAt(int row) const {
    // The marker test spares lines without an instruction the search through all the addresses.
    if (row < 0 || (const_cast<SourceEditor *>(this)->MarkerGet(row) & (1 << anchorMarker)) == 0) {
        return -1;
    }
    // Searching upwards returns the lowest address on the line, the same one setAddresses wrote in
    // the margin when the line had several.
    for (int address = 0; address < static_cast<int>(anchors.size()); ++address) {
        if (rowOf(address) == row) {
            return address;
        }
    }
    return -1;
}

void SourceEditor::markAddress(int address) {
    MarkerDeleteAll(currentMarker);
    MarkerDeleteAll(arrowMarker);
    markedHandle = -1;
    const int row = address >= 0 && address < 255 ? rowOf(address) : -1;
    if (row < 0) {
        return; // the student's place in the text stays where it is
    }
    // Both markers go on the same line, one tinting the text and one drawing the arrow, so one
    // handle is enough to find it again.
    markedHandle = MarkerAdd(row, currentMarker);
    MarkerAdd(row, arrowMarker);
    const int first = GetFirstVisibleLine();
    // Scrolls only when the line is out of view, so stepping through nearby lines leaves the text
    // still. With 30 lines on screen and row 50, row 40 becomes the first, leaving the mark a
    // third of the way down.
    if (row < first || row >= first + LinesOnScreen()) {
        SetFirstVisibleLine(std::max(0, row - LinesOnScreen() / 3));
    }
}

int SourceEditor::markedRow() const {
    // Asked of the control each time, since typing above the mark moves its line.
    return markedHandle < 0 ? -1
                            : const_cast<SourceEditor *>(this)->MarkerLineFromHandle(markedHandle);
}

void SourceEditor::showBreakpoints() {
    MarkerDeleteAll(breakpointMarker);
    MarkerDeleteAll(disabledBreakpointMarker);
    for (int address = 0; address < static_cast<int>(anchors.size()); ++address) {
        const int row = rowOf(address);
        // Addresses without a line are passed over before hasBreakpoint is asked.
        if (row >= 0 && hasBreakpoint(address)) {
            const bool stops = !breakpointEnabled || breakpointEnabled(address);
            MarkerAdd(row, stops ? breakpointMarker : disabledBreakpointMarker);
        }
    }
}

std::vector<int> SourceEditor::breakpointRows() const {
    std::vector<int> rows;
    auto *self = const_cast<SourceEditor *>(this);
    const int either = (1 << breakpointMarker) | (1 << disabledBreakpointMarker);
    // MarkerNext searches from the given line inclusive and answers -1 at the end, so the search
    // resumes at row + 1; otherwise it would find the same row for ever. Rows come out in
    // ascending order, each once.
    for (int row = self->MarkerNext(0, either); row >= 0; row = self->MarkerNext(row + 1, either)) {
        rows.push_back(row);
    }
    return rows;
}

void SourceEditor::marginClicked(wxStyledTextEvent &event) {
    if (event.GetMargin() != breakpointMargin && event.GetMargin() != addressMargin) {
        return;
    }
    const int address = addressAt(LineFromPosition(event.GetPosition()));
    if (address >= 0) {
        // Only passes the request on: the markers change when showBreakpoints is next called.
        toggleBreakpoint(address);
    }
}

// ---- the titles over it

wxWindow *makeSourceHeader(wxWindow *parent, SourceEditor *editor) {
    auto *header = new wxPanel(parent, wxID_ANY);
    header->SetMinSize(wxSize(-1, header->GetCharHeight() + 4));
    // The widths are read at each paint, so the titles follow a margin that has been resized once
    // the header is repainted. The editor is held by plain pointer and must live as long as the
    // header can be painted.
    header->Bind(wxEVT_PAINT, [header, editor](wxPaintEvent &) {
        wxPaintDC dc(header);
        dc.SetFont(header->GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const int beforeAddresses = editor->GetMarginWidth(SourceEditor::breakpointMargin) +
                                    editor->GetMarginWidth(SourceEditor::lineNumberMargin);
        const int beforeText =
            beforeAddresses + editor->GetMarginWidth(SourceEditor::addressMargin);
        // Positions are relative to the parent, so this holds when header and editor share one.
        // With margins of 16, 30 and 40 and no offset, "Dir." starts at 48 and "Fuente" at 90.
        const int offset = editor->GetPosition().x - header->GetPosition().x;
        dc.DrawText(utf8("Dir."), offset + beforeAddresses + 2, 2);
        dc.DrawText("Fuente", offset + beforeText + 4, 2);
    });
    return header;
}
