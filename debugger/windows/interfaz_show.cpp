// How the main window comes onto the screen under a window manager.
#include "debugger/windows/interfaz.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
void interfaz::showWithoutWaitingForTheFrame() {
    // The toolkit would realise this first window at 2 x 1 pixels while it waits for the window
    // manager's frame sizes, and the toolbar and scroll bars complain at that size: it is shown
    // at once instead. When the frame sizes come, the toolkit keeps the inside and grows the
    // window by the frame; the size asked for is put back then, so that the window still fits
    // the screen it was sized for.
    m_deferShow = false;
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        if (event.IsShown() && !frameSizesAwaited) {
            frameSizesAwaited = true;
            sizeAtShow = GetSize();
            frameAtShow = m_decorSize;
            // Shown before it was framed, the window would give the keys to the toolbar's first
            // button, which is disabled a moment later: the form's first field takes them, as it
            // does when the toolkit waits.
            CallAfter([this] {
                wxWindow *focused = FindFocus();
                if (focused == nullptr || !formPanel->IsDescendant(focused)) {
                    formPanel->SetFocus();
                }
            });
        }
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        const DecorSize &frame = m_decorSize;
        if (!frameSizesAwaited ||
            (frame.left == frameAtShow.left && frame.right == frameAtShow.right &&
             frame.top == frameAtShow.top && frame.bottom == frameAtShow.bottom)) {
            return;
        }
        frameSizesAwaited = false;
        if (GetSize() != sizeAtShow) {
            CallAfter([this] {
                SetSize(sizeAtShow);
                sashUnderForm(); // the form's pane took the frame's height meanwhile
            });
        }
    });
}

void interfaz::keepScrollBarsInSight() {
    // GTK's overlay scroll bars show only under the pointer: a form cut at the sash would give
    // no sign that it scrolls.
    if (GTK_IS_SCROLLED_WINDOW(formPanel->GetHandle())) {
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(formPanel->GetHandle()),
                                                  FALSE);
    }
}
#else
void interfaz::showWithoutWaitingForTheFrame() {} // other systems show a window framed already
void interfaz::keepScrollBarsInSight() {}         // ... and scroll bars that stay
#endif
