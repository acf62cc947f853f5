// The listing's tooltip: the row under the pointer with the source's names ("LOOP: BREQ FIN"),
// while the cell keeps the text kyrdis wrote ("BREQ $04").
#pragma once

#include "present/source_symbols.h"

#include <functional>

class wxGrid;

void bindListingTips(wxGrid *listing, std::function<const SourceSymbols &()> symbols);
