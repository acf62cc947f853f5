/*
 * Supplies the application icon, from the executable's resources on Windows and from compiled-in
 * XPM data elsewhere.
 */
#include "debugger/app/app_icon.h"

#ifdef _WIN32
wxIcon applicationIcon() {
    return wxIcon("iconoAplicacion", wxBITMAP_TYPE_ICO_RESOURCE);
}
#else
#include "debugger/icon/debugkyr.xpm"

wxIcon applicationIcon() {
    return wxIcon(debugkyr_xpm);
}
#endif
