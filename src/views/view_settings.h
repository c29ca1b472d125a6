// The view's settings in the profile: value cursor, display size, the
// colours and line kinds of the traces, the automatic export switches.
#pragma once

struct CViewState;

// Kinds of GetViewSetting.
enum {
    VS_VALUE_CURSOR = 0,
    VS_DISPLAY_SIZE = 1,
    VS_DISPLAY_LINE = 2,
    VS_PRINT_LINE = 3,
    VS_AUTO_EXPORT = 4,
    VS_FIT_WINDOW = 5,
};

// One setting (nItem 0 colour, 1 line kind of channel nChannel for the line
// kinds; 0 "Auto", 1 "RmAuto" for the export), its default when the profile
// holds none or a value out of range.
int GetViewSetting(int nKind, int nItem, int nChannel);

// The colours and line kinds of both targets from the profile into st.
void ReadLineSettings(CViewState& st);
