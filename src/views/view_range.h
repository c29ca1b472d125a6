// The displayed time range and the value cursor over the view state, kept in
// several time units at once (see CViewState).
#pragma once

#include <QString>

struct CViewState;

// The status-bar text of the cursor position: the record index in units
// 0..2, the position in tenths of the unit with one decimal in units 3..6.
QString CursorReadoutText(const CViewState& st);
