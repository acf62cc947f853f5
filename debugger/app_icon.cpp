/*
 * Builds the program's icon from XPM data compiled into it.
 */
#include "app_icon.h"

#include "icon/debugkyr.xpm"

wxIcon applicationIcon() {
    return wxIcon(debugkyr_xpm);
}
