// The main window's form: every control, the fixed layout of nested sizers, and the bindings of
// the controls' events to handlers whose default only lets the event go on.
#pragma once

#include <array>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

constexpr wxWindowID binPickerId = 1000;
constexpr wxWindowID asmPickerId = 1001;

// The pickers' dialogs: their titles and the files they offer.
inline const char *const binTitle = "Código (BIN)";
inline const char *const asmTitle = "Código (ASM)";
inline const char *const dataTitle = "Datos";
inline const char *const binariesWildcard =
    "Archivos BIN (*.bin)|*.bin|Todos los archivos (*.*)|*.*";
inline const char *const sourcesWildcard =
    "Archivos ASM (*.asm)|*.asm|Todos los archivos (*.*)|*.*";

class interfaz : public wxFrame {
  public:
    interfaz(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
             const wxSize &size, long style);
    ~interfaz() override;

  protected:
    friend class MachineViews;   // the views of the state fill the form's fields
    friend class ProgramImages;  // the images fill the pickers and the listing
    friend class SourceAssembly; // ... as the source does
    wxSplitterWindow *splitter;
    wxScrolledWindow *formPanel; // every control of the form
    wxPanel *sourcePanel;        // the source view, under the splitter's sash
    wxStaticText *portLabel;
    wxComboBox *portText; // any name may be typed; the machine's ports are offered
    wxButton *changePortButton;
    wxStaticText *statusLabel;
    wxTextCtrl *statusText;
    wxButton *connectButton;
    wxStaticText *binLabel;
    wxFilePickerCtrl *binPicker;
    wxStaticText *asmLabel;
    wxFilePickerCtrl *asmPicker;
    wxStaticText *dataLabel;
    wxFilePickerCtrl *dataPicker;
    wxButton *startButton;
    wxButton *cycleButton;
    wxButton *instructionButton;
    wxButton *clockButton;
    wxButton *datapathButton;
    wxButton *saveDataButton;
    wxGrid *listingGrid;
    wxGrid *dataGrid;
    wxStaticText *irLabel;
    wxTextCtrl *irText;
    wxStaticText *pcLabel;
    wxTextCtrl *pcText;
    wxStaticText *marLabel;
    wxTextCtrl *marText;
    wxStaticText *mdrLabel;
    wxTextCtrl *mdrText;
    wxStaticText *spLabel;
    wxTextCtrl *spText;
    wxStaticText *srLabel;
    wxTextCtrl *srText;
    wxStaticText *acLabel;
    wxTextCtrl *acText;
    wxStaticText *busCLabel;
    wxTextCtrl *busCText;
    wxStaticText *aluALabel;
    wxTextCtrl *aluAText;
    wxStaticText *aluBLabel;
    wxTextCtrl *aluBText;
    wxStaticText *aluOutLabel;
    wxTextCtrl *aluOutText;
    wxStaticText *r0Label;
    wxTextCtrl *r0Text;
    wxStaticText *r1Label;
    wxTextCtrl *r1Text;
    wxStaticText *r2Label;
    wxTextCtrl *r2Text;
    wxStaticText *r3Label;
    wxTextCtrl *r3Text;
    wxStaticText *r4Label;
    wxTextCtrl *r4Text;
    wxStaticText *r5Label;
    wxTextCtrl *r5Text;
    wxStaticText *r6Label;
    wxTextCtrl *r6Text;
    wxStaticText *r7Label;
    wxTextCtrl *r7Text;
    wxCheckBox *wregCheck;
    wxCheckBox *wmarCheck;
    wxCheckBox *ioMdrCheck;
    wxCheckBox *wmdrCheck;
    wxCheckBox *wirCheck;
    wxCheckBox *inmCheck;
    wxCheckBox *ipcCheck;
    wxCheckBox *rpcCheck;
    wxCheckBox *wpcCheck;
    wxCheckBox *wsCheck;
    wxCheckBox *wmemCheck;
    wxCheckBox *rmemCheck;
    wxCheckBox *ispCheck;
    wxCheckBox *dspCheck;
    wxCheckBox *cspCheck;
    wxCheckBox *rspCheck;
    wxCheckBox *wacCheck;
    wxCheckBox *racCheck;
    wxCheckBox *op3Check;
    wxCheckBox *op2Check;
    wxCheckBox *op1Check;
    wxCheckBox *op0Check;
    wxStaticText *microInstructionLabel;

    virtual void OnChangePort(wxCommandEvent &event) { event.Skip(); }
    virtual void OnConnect(wxCommandEvent &event) { event.Skip(); }
    virtual void OnCodeFileChanged(wxFileDirPickerEvent &event) { event.Skip(); }
    // Bound for the pickers' focus loss and left as it is by the main window: a slot of the form.
    virtual void OnPickerKillFocus(wxFocusEvent &event) { event.Skip(); }
    virtual void OnDataFileChanged(wxFileDirPickerEvent &event) { event.Skip(); }
    virtual void OnActivateStart(wxCommandEvent &event) { event.Skip(); }
    virtual void OnStepCycle(wxCommandEvent &event) { event.Skip(); }
    virtual void OnStepInstruction(wxCommandEvent &event) { event.Skip(); }
    virtual void OnToggleClock(wxCommandEvent &event) { event.Skip(); }
    virtual void OnShowDatapath(wxCommandEvent &event) { event.Skip(); }
    virtual void OnSaveDataMemory(wxCommandEvent &event) { event.Skip(); }
    virtual void OnDataCellChanged(wxGridEvent &event) { event.Skip(); }
    virtual void OnDataGridKillFocus(wxFocusEvent &event) { event.Skip(); }
    virtual void OnSignalClicked(wxCommandEvent &event) { event.Skip(); }

    // Splits the window between the form and the source panel, once both are filled.
    void splitUnderForm();
    // The room every control needs, the source view's least height under them included.
    wxSize contentMinSize() const;
    // The sash just under the form's controls, as far as the window's height allows.
    void sashUnderForm();

    // The 22 check boxes in the order of the form (Wreg ... OP_0).
    std::array<wxCheckBox *, 22> signalChecks() const;

  private:
    // One builder per box of the form, in the order of its layout; each makes the box's
    // controls and returns its sizer.
    wxSizer *buildConnectionBox();
    wxSizer *buildFilesBox();
    wxSizer *buildControlBox();
    wxSizer *buildListingColumn();
    wxSizer *buildDataColumn();
    wxSizer *buildRegistersBox();
    wxSizer *buildSignalsBox();
    wxSizer *buildMicroInstructionBox();
    void bindEvents(bool bind);
    // Shows the window as soon as it is asked to, at the size asked for.
    void showWithoutWaitingForTheFrame();
    // The form's scroll bars stay drawn while it scrolls, not only under the pointer.
    void keepScrollBarsInSight();
    // A window made lower takes the height from the source view first, down to its least, as
    // long as the form stood whole above the sash.
    void keepFormWhole();
    int splitterHeight = 0;

#ifdef __WXGTK__
    bool frameSizesAwaited = false;
    wxSize sizeAtShow;
    DecorSize frameAtShow;
#endif
};
