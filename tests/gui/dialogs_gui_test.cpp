// The real message boxes (the other tests record them instead): what their title bar shows.
#include "tests/gui/gui_support.h"

#include <wx/timer.h>

#include <gtk/gtk.h>

namespace {

// Answers the first GTK message box that appears and returns the title it had.
std::string titleOfBoxShownBy(const std::function<void()> &show) {
    std::string title = "(no box)";
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        GList *windows = gtk_window_list_toplevels();
        for (GList *w = windows; w != nullptr; w = w->next) {
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                const char *shown = gtk_window_get_title(GTK_WINDOW(w->data));
                title = shown != nullptr ? shown : "";
                gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
            }
        }
        g_list_free(windows);
    });
    closer.Start(100);
    setDialogPresenter({});
    show();
    installMessageRecorder();
    closer.Stop();
    return title;
}

TEST(MessageBoxes, EveryBoxCarriesItsCaptionInTheTitleBar) {
    const struct {
        std::function<void()> show;
        std::string title;
    } cases[] = {
        {[] { showMessage("Archivo binario GENERADO."); }, "Mensaje"},
        {[] { showMessage("Imposible inicializar KYR.", "Error"); }, "Error"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(titleOfBoxShownBy(c.show), c.title);
    }
}

} // namespace
