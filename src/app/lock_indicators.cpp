/*
 * Fills four on/off flags from the X server's named XKB indicators; without the XKB build, the xcb
 * platform or a display, all four stay 0 and so does the result.
 */
#include "app/lock_indicators.h"

#include <QGuiApplication>

#if defined(KVPC_HAVE_XKB)
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

int ReadLockIndicators(int pbOn[4])
{
    for (int i = 0; i < 4; ++i)
        pbOn[i] = 0;
#if defined(KVPC_HAVE_XKB)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    auto* pX11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay)
        return 0;
    // The indicators by their XKB names; one the keymap lacks stays off.
    static const char* const names[4] = {"Kana", "Caps Lock", "Num Lock", "Scroll Lock"};
    // Kept between calls, since XInternAtom asks the server: a name is looked up on the first call
    // and its atom reused afterwards. None marks an entry still to fetch.
    static Atom atoms[4] = {None, None, None, None};
    for (int i = 0; i < 4; ++i) {
        if (atoms[i] == None)
            atoms[i] = XInternAtom(pDisplay, names[i], False);
        Bool bState = False;
        if (atoms[i] != None && XkbGetNamedIndicator(pDisplay, atoms[i], nullptr, &bState, nullptr, nullptr))
            pbOn[i] = bState ? 1 : 0;
    }
    return 1;
#else
    return 0;
#endif
}
