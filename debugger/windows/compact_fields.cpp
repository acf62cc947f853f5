#include "debugger/windows/compact_fields.h"

#include <wx/choice.h>
#include <wx/defs.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

void compactThemePaddings() {
#ifdef __WXGTK3__
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    GtkCssProvider *provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider,
        "entry { padding-left: 2px; padding-right: 2px; min-width: 0px; min-height: 26px; }"
        "button { padding: 0px 4px; min-width: 0px; min-height: 0px; }"
        "checkbutton { padding-top: 0px; padding-bottom: 0px; }"
        // A list that drops below the control: as a menu it would open around the chosen item
        // and put the first speeds off a small screen.
        "combobox { -GtkComboBox-appears-as-list: 1; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
#endif
}

void roomForArrow(wxChoice &choice) {
#ifdef __WXMSW__
    const wxSize roomy = choice.GetBestSize() + wxSize(choice.FromDIP(12), 0);
    choice.SetMinSize(roomy);
    choice.SetSize(roomy); // a toolbar takes a control at its size
#else
    (void)choice;
#endif
}
