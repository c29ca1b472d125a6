// The libusb-1.0 stand-in (usb_standin.h) in a test process: loaded before
// anything loads libftdi1, which then finds it in place of libusb, and its
// own calls resolved. Child processes get it through LD_LIBRARY_PATH.
#pragma once

#include "usb_standin/usb_standin.h"

#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <dlfcn.h>

class CUsbStandin {
public:
    // The stand-in, loaded on first use (null when the build has none).
    static CUsbStandin* Get()
    {
        static CUsbStandin s;
        return s.m_pfnSetup ? &s : nullptr;
    }

    void Setup(const QString& strSetup) { m_pfnSetup(strSetup.toLocal8Bit().constData()); }
    KvUsbStandinStats Stats(const char* pszSerial)
    {
        KvUsbStandinStats s{};
        m_pfnStats(pszSerial, &s);
        return s;
    }
    void Unplug(const char* pszSerial) { m_pfnUnplug(pszSerial); }

    // The environment of a child process whose libftdi1 finds the stand-in
    // with the converters of strSetup.
    static QProcessEnvironment ChildEnvironment(const QString& strSetup)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString strLib = QString::fromLocal8Bit(qgetenv("KVPC_USB_STANDIN_LIB"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), strLib.section(QLatin1Char('/'), 0, -2));
        env.insert(QStringLiteral("KVPC_USB_STANDIN"), strSetup);
        return env;
    }

private:
    CUsbStandin()
    {
        const char* pszLib = std::getenv("KVPC_USB_STANDIN_LIB");
        void* h = pszLib && *pszLib ? dlopen(pszLib, RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!h)
            return;
        m_pfnStats = reinterpret_cast<KvUsbStandinStatsFn>(dlsym(h, "kvusb_standin_stats"));
        m_pfnUnplug = reinterpret_cast<KvUsbStandinUnplugFn>(dlsym(h, "kvusb_standin_unplug"));
        m_pfnSetup = reinterpret_cast<KvUsbStandinSetupFn>(dlsym(h, "kvusb_standin_setup"));
        if (!m_pfnStats || !m_pfnUnplug)
            m_pfnSetup = nullptr;
    }
    KvUsbStandinSetupFn m_pfnSetup = nullptr;
    KvUsbStandinStatsFn m_pfnStats = nullptr;
    KvUsbStandinUnplugFn m_pfnUnplug = nullptr;
};
