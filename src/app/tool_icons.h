// The program's own icons, painted as vector shapes at whatever size and
// resolution they are shown: the toolbar buttons (a 16 × 15 design) and the
// program icon.
#pragma once

#include <QIcon>

// The toolbar icon of a command id; a null icon for a command without one.
QIcon ToolIcon(int nId);
// The program's icon (a logger with a thermometer and a trace).
QIcon AppIcon();
