/*
 * Lays out the main window's form and joins its controls to their handlers. The constructor puts a
 * scrolling form panel and a source panel in a splitter, calls one builder per box, and then binds
 * the events, which needs the controls to exist. Each builder returns a sizer that the constructor
 * places in nested grids. The split itself comes later, in splitUnderForm, at the form's minimum
 * height; keepFormWhole and sashUnderForm set the sash from that same height afterwards. The
 * destructor unbinds the handlers through the function that bound them.
 */
#include "debugger/windows/interfaz.h"

#include "debugger/views/view_colours.h"
#include "debugger/windows/compact_fields.h"
#include "present/micro_operation.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

#include <algorithm>
#include <wx/statbox.h>

namespace {

// Flexible in both directions, no growable row or column: resizing moves and stretches nothing.
wxFlexGridSizer *gridSizer(int rows, int cols) {
    // Both counts are fixed, so a grid takes at most rows times cols items, spacers included;
    // wxWidgets asserts on one more. Adding a control to a full row means raising its column count
    // too.
    auto *sizer = new wxFlexGridSizer(rows, cols, 0, 0);
    sizer->SetFlexibleDirection(wxBOTH);
    sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    return sizer;
}

wxStaticBoxSizer *boxSizer(wxWindow *parent, const wxString &label, const wxSize &minimum) {
    // Controls that go in the box are made children of its GetStaticBox(), not of `parent`. A -1
    // in `minimum` leaves that direction to what the contents need.
    auto *box = new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, label), wxVERTICAL);
    box->SetMinSize(minimum);
    return box;
}

void addControl(wxSizer *sizer, wxWindow *control, int border = 5) {
    sizer->Add(control, 0, wxALL, border);
}

void addSizer(wxSizer *parent, wxSizer *child) {
    parent->Add(child, 1, wxEXPAND, 0);
}

// Extra height on enlarging goes to this grid: more rows, same width.
void addGrowingGrid(wxSizer *box, wxGrid *grid) {
    // Proportion 1 takes the box's extra height. wxEXPAND is left out because in a vertical box it
    // would stretch the width.
    box->Add(grid, 1, wxALL, 5);
}

void addSpacer(wxSizer *sizer, int width) {
    // A width of 0 still fills a cell, which keeps the items after it in their columns.
    sizer->Add(width, 0, 1, wxEXPAND, 0);
}

wxStaticText *newLabel(wxWindow *parent, const wxString &text) {
    auto *label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(-1);
    return label;
}

// `width` in pixels at 100%: Windows gives sizes in the screen's pixels, which at 150% or 200%
// would cut the field's text (the toolkit on Linux scales them itself).
wxTextCtrl *newField(wxWindow *parent, int width, long style) {
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                          parent->FromDIP(wxSize(width, -1)), style);
}

wxFilePickerCtrl *newPicker(wxWindow *parent, wxWindowID id, const char *title,
                            const char *wildcard) {
    auto *picker =
        new wxFilePickerCtrl(parent, id, wxEmptyString, wxString::FromUTF8(title),
                             wxString::FromUTF8(wildcard), wxDefaultPosition, wxSize(710, 50),
                             wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    picker->SetMinSize(wxSize(710, 30));
    return picker;
}

void setUpGrid(wxGrid *grid, int columns, bool editable, int columnWidth) {
    // CreateGrid comes first, and once per grid: the sizes and labels set after it apply to the
    // table it makes.
    grid->CreateGrid(256, columns, wxGrid::wxGridSelectCells);
    grid->EnableEditing(editable);
    grid->EnableGridLines(true);
    grid->EnableDragGridSize(false);
    grid->SetMargins(0, 0);
    for (int c = 0; c < columns; ++c) {
        grid->SetColSize(c, columnWidth);
    }
    grid->EnableDragColMove(false);
    grid->EnableDragColSize(true);
    grid->SetColLabelSize(30);
    grid->SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid->EnableDragRowSize(true);
    grid->SetRowLabelSize(60);
    grid->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
}

// The source view never shrinks below a few lines.
constexpr int sourcePaneLeast = 110;

} // namespace

// The two panels are children of the splitter, so the class must declare `splitter` before them:
// members are initialised in the order of their declaration, not of this list.
interfaz::interfaz(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                   const wxSize &size, long style)
    : wxFrame(parent, id, title, pos, size, style),
      // The controls stand on a panel, in the system's window colour; under them a splitter
      // gives the source view whatever height the user drags it to, the rest scrolling.
      splitter(new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_LIVE_UPDATE | wxSP_NOBORDER)),
      formPanel(new wxScrolledWindow(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL)),
      sourcePanel(new wxPanel(splitter)) {
    showWithoutWaitingForTheFrame();
    // Before any control exists: controls take their minimum sizes from the theme when created.
    compactThemePaddings();
    wxFlexGridSizer *root = gridSizer(4, 1);
    wxFlexGridSizer *topRow = gridSizer(1, 3);
    addSizer(root, topRow);
    // Only the row of the two grids takes extra height; everything else keeps its place.
    root->AddGrowableRow(0);
    // Extra height reaches the two grids through an unbroken chain: the root's row, this row, row
    // 0 of the listing and data columns, then the grid's proportion of 1 in its box. Leave one
    // link out and the grids below it stay at their minimum height.
    topRow->AddGrowableRow(0);
    wxFlexGridSizer *leftColumn = gridSizer(6, 1);
    addSizer(topRow, leftColumn);
    addSizer(leftColumn, buildConnectionBox());
    addSizer(leftColumn, buildFilesBox());
    addSizer(leftColumn, buildControlBox());
    addSizer(topRow, buildListingColumn());
    addSizer(topRow, buildDataColumn());

    wxFlexGridSizer *bottomRow = gridSizer(1, 3);
    addSizer(root, bottomRow);
    wxFlexGridSizer *stateColumn = gridSizer(3, 1);
    addSizer(bottomRow, stateColumn);
    addSizer(stateColumn, buildRegistersBox());
    addSizer(stateColumn, buildSignalsBox());
    addSizer(stateColumn, buildMicroInstructionBox());

    formPanel->SetSizer(root);
    formPanel->SetScrollRate(10, 10);
    keepScrollBarsInSight();
    auto *frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(splitter, 1, wxEXPAND);
    SetSizer(frameSizer);
    bindEvents(true);
    // Before the splitter's own handling, which moves the sash with the size.
    splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        const int before = splitterHeight;
        splitterHeight = event.GetSize().y;
        // Acts only when the splitter gets lower and the form was whole before, its sash at or
        // below the form's minimum height. A sash the user dragged higher is left alone. The old
        // position can still be read here, while the correction waits in CallAfter until the
        // splitter has moved the sash.
        if (splitterHeight < before && splitter->IsSplit() &&
            splitter->GetSashPosition() >= formPanel->GetSizer()->GetMinSize().y) {
            CallAfter([this] { keepFormWhole(); });
        }
    });
}

wxSizer *interfaz::buildConnectionBox() {
    wxStaticBoxSizer *connection =
        boxSizer(formPanel, wxString::FromUTF8("Conexión"), wxSize(810, 60));
    wxWindow *box = connection->GetStaticBox();
    wxFlexGridSizer *connectionGrid = gridSizer(1, 8);
    addSpacer(connectionGrid, 30);
    portLabel = newLabel(box, "Puerto Serie:");
    addControl(connectionGrid, portLabel);
    // Enter in the field does what "Cambiar" does.
    portText = new wxComboBox(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1), 0,
                              nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    portText->SetMinSize(wxSize(150, -1));
    addControl(connectionGrid, portText);
    changePortButton = new wxButton(box, wxID_ANY, "Cambiar");
    addControl(connectionGrid, changePortButton);
    addSpacer(connectionGrid, 80);
    statusLabel = newLabel(box, "Estado:");
    addControl(connectionGrid, statusLabel);
    statusText = new wxTextCtrl(box, wxID_ANY, "Desconectado", wxDefaultPosition, wxSize(180, -1),
                                wxTE_READONLY);
    statusText->SetMinSize(wxSize(180, -1));
    addControl(connectionGrid, statusText);
    connectButton = new wxButton(box, wxID_ANY, "Conectar");
    addControl(connectionGrid, connectButton);
    addSizer(connection, connectionGrid);
    return connection;
}

wxSizer *interfaz::buildFilesBox() {
    wxStaticBoxSizer *files = boxSizer(formPanel, "Importar Ficheros", wxSize(-1, 140));
    wxWindow *box = files->GetStaticBox();
    wxFlexGridSizer *filesGrid = gridSizer(3, 2);
    binLabel = newLabel(box, wxString::FromUTF8("Código (BIN):"));
    addControl(filesGrid, binLabel);
    binPicker = newPicker(box, binPickerId, binTitle, binariesWildcard);
    addControl(filesGrid, binPicker);
    asmLabel = newLabel(box, wxString::FromUTF8("Código (ASM):"));
    addControl(filesGrid, asmLabel);
    asmPicker = newPicker(box, asmPickerId, asmTitle, sourcesWildcard);
    addControl(filesGrid, asmPicker);
    dataLabel = newLabel(box, "Datos:");
    addControl(filesGrid, dataLabel);
    dataPicker = newPicker(box, wxID_ANY, dataTitle, binariesWildcard);
    addControl(filesGrid, dataPicker);
    addSizer(files, filesGrid);
    return files;
}

wxSizer *interfaz::buildControlBox() {
    wxStaticBoxSizer *control = boxSizer(formPanel, "Control KYR", wxSize(-1, 60));
    wxWindow *box = control->GetStaticBox();
    wxFlexGridSizer *controlGrid = gridSizer(1, 12);
    // `button` is a reference to the member pointer, so the call sets the member itself. Each call
    // fills two cells, a spacer and the button: six calls make the 12 columns.
    const auto addButton = [&](wxButton *&button, const wxString &text) {
        addSpacer(controlGrid, 0);
        button = new wxButton(box, wxID_ANY, text);
        addControl(controlGrid, button, 2);
    };
    addButton(startButton, "Activar Start");
    addButton(cycleButton, "Ejecutar Un Ciclo");
    addButton(instructionButton, wxString::FromUTF8("Ejecutar Instrucción"));
    addButton(clockButton, "Deshabilitar Reloj");
    // Its longer label's width for good: "Habilitar Reloj" must not move the controls around it.
    clockButton->SetMinSize(clockButton->GetBestSize());
    addButton(datapathButton, "Mostrar Unidad De Datos");
    addButton(saveDataButton, "Guardar Memoria Datos");
    addSizer(control, controlGrid);
    return control;
}

wxSizer *interfaz::buildListingColumn() {
    wxFlexGridSizer *listingColumn = gridSizer(2, 2);
    listingColumn->AddGrowableRow(0);
    wxStaticBoxSizer *listing = boxSizer(formPanel, "Desensamblado", wxSize(220, 265));
    listingGrid =
        new wxGrid(listing->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(200, 230), 0);
    setUpGrid(listingGrid, 1, false, 120);
    listingGrid->SetColLabelValue(0, "Instrucciones");
    addGrowingGrid(listing, listingGrid);
    addSizer(listingColumn, listing);
    return listingColumn;
}

wxSizer *interfaz::buildDataColumn() {
    wxFlexGridSizer *dataColumn = gridSizer(2, 2);
    dataColumn->AddGrowableRow(0);
    wxStaticBoxSizer *memory = boxSizer(formPanel, "Memoria Datos", wxDefaultSize);
    dataGrid = new wxGrid(memory->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    setUpGrid(dataGrid, 2, true, 60);
    dataGrid->SetColLabelValue(0, "Hex");
    dataGrid->SetColLabelValue(1, "Dec");
    dataGrid->SetMinSize(wxSize(195, 230));
    // Never wider; taller only when the window is enlarged.
    dataGrid->SetMaxSize(wxSize(195, -1));
    addGrowingGrid(memory, dataGrid);
    addSizer(dataColumn, memory);
    return dataColumn;
}

wxSizer *interfaz::buildRegistersBox() {
    wxStaticBoxSizer *registers = boxSizer(formPanel, "Registros y Buses", wxSize(1270, 60));
    wxWindow *box = registers->GetStaticBox();
    // The first row is filled exactly: 11 registers with a spacer, a label and a field each make
    // 33 cells, so the next item starts the second row. Another register in that row needs three
    // more columns.
    wxFlexGridSizer *registerGrid = gridSizer(2, 33);
    // `label` and `field` refer to the member pointers, which this sets. A negative `spacer` adds
    // no cell at all, while 0 adds an empty one that holds its column.
    const auto addRegister = [&](int spacer, wxStaticText *&label, const wxString &text,
                                 wxTextCtrl *&field, int width, long style) {
        if (spacer >= 0) {
            addSpacer(registerGrid, spacer);
        }
        label = newLabel(box, text);
        addControl(registerGrid, label);
        field = newField(box, width, style);
        addControl(registerGrid, field);
    };
    addRegister(15, irLabel, "IR:", irText, 60, wxTE_READONLY);
    addRegister(15, pcLabel, "PC:", pcText, 40, wxTE_READONLY);
    pcText->SetMinSize(pcText->FromDIP(wxSize(40, -1)));
    addRegister(15, marLabel, "MAR:", marText, 40, wxTE_READONLY);
    addRegister(15, mdrLabel, "MDR:", mdrText, 40, wxTE_READONLY);
    addRegister(0, spLabel, "SP:", spText, 40, wxTE_READONLY);
    addRegister(15, srLabel, "SR:", srText, 40, wxTE_READONLY);
    addRegister(15, acLabel, "AC:", acText, 40, wxTE_READONLY);
    addRegister(15, busCLabel, "BUS_C:", busCText, 40, wxTE_READONLY);
    addRegister(15, aluALabel, "ALU_A", aluAText, 40, wxTE_READONLY);
    addRegister(15, aluBLabel, "ALU_B", aluBText, 40, wxTE_READONLY);
    addRegister(15, aluOutLabel, "ALU_OUT", aluOutText, 40, wxTE_READONLY);
    // These stand under the three cells of IR and the spacer of PC. R0's label and field then fall
    // in columns 4 and 5, counted from 0, under PC's, and R1 to R7 under MAR to ALU_A, three
    // columns each.
    for (int i = 0; i < 4; ++i) {
        addSpacer(registerGrid, 0);
    }
    wxStaticText **generalLabels[] = {&r0Label, &r1Label, &r2Label, &r3Label,
                                      &r4Label, &r5Label, &r6Label, &r7Label};
    wxTextCtrl **generalFields[] = {&r0Text, &r1Text, &r2Text, &r3Text,
                                    &r4Text, &r5Text, &r6Text, &r7Text};
    for (int i = 0; i < 8; ++i) {
        // R0 passes -1 because the loop above has already filled its spacer's cell. R7 is the one
        // field of this box made without wxTE_READONLY, so it can be typed in.
        addRegister(i == 0 ? -1 : 0, *generalLabels[i], wxString::Format("R%d", i),
                    *generalFields[i], 40, i == 7 ? 0 : wxTE_READONLY);
        // The yellow with its own dark text: a dark theme's light text would vanish on it.
        (*generalFields[i])->SetBackgroundColour(viewColours().registerBackground);
        (*generalFields[i])->SetForegroundColour(viewColours().registerText);
    }
    addSizer(registers, registerGrid);
    return registers;
}

wxSizer *interfaz::buildSignalsBox() {
    wxStaticBoxSizer *signals =
        boxSizer(formPanel, wxString::FromUTF8("Señales de Control"), wxSize(-1, 50));
    wxWindow *box = signals->GetStaticBox();
    wxFlexGridSizer *signalGrid = gridSizer(4, 30);
    // `check` is a reference to a member pointer, so the assignment in the loop sets the member,
    // even through a const element.
    const struct {
        wxCheckBox *&check;
        const char *label;
        int spacer;
    } checks[] = {
        {wregCheck, "Wreg", 10}, {wmarCheck, "Wmar", 10}, {ioMdrCheck, "I/O* mdr", 10},
        {wmdrCheck, "Wmdr", 10}, {wirCheck, "Wir", 10},   {inmCheck, "inm", 10},
        {ipcCheck, "Ipc", 10},   {rpcCheck, "Rpc", 10},   {wpcCheck, "Wpc", 10},
        {wsCheck, "Ws", 10},     {wmemCheck, "Wmem", 10}, {rmemCheck, "Rmem", 10},
        {ispCheck, "Isp", 10},   {dspCheck, "Dsp", 10},   {cspCheck, "Csp", 0},
        {rspCheck, "Rsp", 0},    {wacCheck, "Wac", 0},    {racCheck, "Rac", 0},
        {op3Check, "OP_3", 0},   {op2Check, "OP_2", 0},   {op1Check, "OP_1", 0},
        {op0Check, "OP_0", 0},
    };
    // Each check box takes two cells, itself and a spacer. The first 15, Wreg to Csp, fill the 30
    // columns of the first row; Rsp to OP_0 fall in the second, where spacers of 0 are enough
    // since the first row already sets the column widths.
    for (const auto &c : checks) {
        c.check = new wxCheckBox(box, wxID_ANY, c.label);
        addControl(signalGrid, c.check);
        addSpacer(signalGrid, c.spacer);
    }
    for (int i = 0; i < 7; ++i) {
        addSpacer(signalGrid, 0);
    }
    addSizer(signals, signalGrid);
    return signals;
}

wxSizer *interfaz::buildMicroInstructionBox() {
    wxStaticBoxSizer *micro =
        boxSizer(formPanel, wxString::FromUTF8("Micro-Instrucción"), wxDefaultSize);
    microInstructionLabel = newLabel(micro->GetStaticBox(), wxEmptyString);
    // Room for the longest sentence from the start: the window is sized before any is shown.
    microInstructionLabel->SetMinSize(
        microInstructionLabel->GetTextExtent(decodeMicroOperation(longestSentenceRecord())));
    addControl(micro, microInstructionLabel);
    return micro;
}

// To be called once, when the form is complete: SplitHorizontally does nothing on a window already
// split, and the sash goes where the form's minimum height ends at that moment.
void interfaz::splitUnderForm() {
    formPanel->FitInside();
    splitter->SetSashGravity(1.0); // the form's grids take what the window grows by
    // Holds for both panes; a minimum above 0 also keeps a drag of the sash from closing one of
    // them.
    splitter->SetMinimumPaneSize(sourcePaneLeast);
    splitter->SplitHorizontally(formPanel, sourcePanel, formPanel->GetSizer()->GetMinSize().y);
    Layout();
}

// sourcePanel must have its sizer by now, as its minimum is read here. The heights add up: a form
// of 700, a sash of 5 and a source of 150 give 855. The width is the form's alone.
wxSize interfaz::contentMinSize() const {
    wxSize least = formPanel->GetSizer()->GetMinSize();
    least.y += splitter->GetSashSize() + sourcePanel->GetSizer()->GetMinSize().y;
    return least;
}

// Moves the sash down to the form's full height, or as far as the source pane's least height
// allows, and never up. Say the form needs 700, the sash takes 5 and the splitter shrinks from 900
// to 800: gravity 1.0 has taken the sash from 700 to 600, room is 800 - 5 - 110 = 685, so the sash
// goes to 685 and the form scrolls for the last 15.
void interfaz::keepFormWhole() {
    const int least = formPanel->GetSizer()->GetMinSize().y;
    const int room = splitter->GetClientSize().y - splitter->GetSashSize() - sourcePaneLeast;
    const int wanted = std::min(least, room);
    if (splitter->GetSashPosition() < wanted) {
        splitter->SetSashPosition(wanted);
    }
}

void interfaz::sashUnderForm() {
    splitter->SetSashPosition(formPanel->GetSizer()->GetMinSize().y);
}

interfaz::~interfaz() {
    // The base class destroys the child windows after this body. An event they send then, such as
    // a loss of focus, must not reach handlers of an object whose own part is gone.
    bindEvents(false);
}

// The same order as the table in buildSignalsBox, which must have run for the pointers to be set.
// A new check box goes in both places and raises the 22; one left out of this list gets no handler
// from bindEvents.
std::array<wxCheckBox *, 22> interfaz::signalChecks() const {
    return {wregCheck, wmarCheck, ioMdrCheck, wmdrCheck, wirCheck, inmCheck, ipcCheck, rpcCheck,
            wpcCheck,  wsCheck,   wmemCheck,  rmemCheck, ispCheck, dspCheck, cspCheck, rspCheck,
            wacCheck,  racCheck,  op3Check,   op2Check,  op1Check, op0Check};
}

// One list serves both binding and unbinding, so the two cannot differ: Unbind removes a handler
// only if event type, method and object match those of the Bind.
void interfaz::bindEvents(bool bind) {
    const auto connect = [this, bind](wxWindow *control, const auto &type, auto handler) {
        if (bind) {
            control->Bind(type, handler, this);
        } else {
            control->Unbind(type, handler, this);
        }
    };
    connect(changePortButton, wxEVT_BUTTON, &interfaz::OnChangePort);
    // The field sends this event only because it was created with wxTE_PROCESS_ENTER.
    connect(portText, wxEVT_TEXT_ENTER, &interfaz::OnChangePort);
    connect(connectButton, wxEVT_BUTTON, &interfaz::OnConnect);
    connect(binPicker, wxEVT_FILEPICKER_CHANGED, &interfaz::OnCodeFileChanged);
    connect(binPicker, wxEVT_KILL_FOCUS, &interfaz::OnPickerKillFocus);
    connect(asmPicker, wxEVT_FILEPICKER_CHANGED, &interfaz::OnCodeFileChanged);
    connect(asmPicker, wxEVT_KILL_FOCUS, &interfaz::OnPickerKillFocus);
    connect(dataPicker, wxEVT_FILEPICKER_CHANGED, &interfaz::OnDataFileChanged);
    connect(startButton, wxEVT_BUTTON, &interfaz::OnActivateStart);
    connect(cycleButton, wxEVT_BUTTON, &interfaz::OnStepCycle);
    connect(instructionButton, wxEVT_BUTTON, &interfaz::OnStepInstruction);
    connect(clockButton, wxEVT_BUTTON, &interfaz::OnToggleClock);
    connect(datapathButton, wxEVT_BUTTON, &interfaz::OnShowDatapath);
    connect(saveDataButton, wxEVT_BUTTON, &interfaz::OnSaveDataMemory);
    connect(dataGrid, wxEVT_GRID_CELL_CHANGED, &interfaz::OnDataCellChanged);
    connect(dataGrid, wxEVT_KILL_FOCUS, &interfaz::OnDataGridKillFocus);
    for (wxCheckBox *check : signalChecks()) {
        connect(check, wxEVT_CHECKBOX, &interfaz::OnSignalClicked);
    }
}
