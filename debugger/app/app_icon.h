// The application's icon: a chip, drawn by the program itself.
#pragma once

#include <wx/icon.h>

wxIcon applicationIcon();
