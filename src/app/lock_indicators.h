// The keyboard's lock state for the status bar's indicators (kana, caps,
// num, scroll lock). On X11 it is the server's XKB indicator state, read
// through the display Qt is connected to, so it is right over ssh -X and VNC
// too; on other platforms it is unknown and the panes stay blank.
#pragma once

// pbOn[0..3]: kana, caps, num, scroll lock. 1 when the state is known (the
// fields then hold it), 0 when it is not (all fields 0).
int ReadLockIndicators(int pbOn[4]);
