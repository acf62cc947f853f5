// The stored datapath picture: raw red-green-blue pixels, rows top to bottom, no header.
#pragma once

#include "present/datapath/datapath_regions.h"

extern unsigned char datapathPixels[datapathBytes];
