// The equipment a program runs its logger operations with: the tick clock,
// the driver the device string chooses, and the logger link over both.
// Create() is the one place that assembles it, for the desktop, kvpc-cli and
// the tests; the connection outlives the views and commands that use it.
#pragma once

#include "link/logger_link.h"

#include <QString>
#include <memory>

class CDriver;
class CRealClock;
class CTickClock;

class CLoggerConnection {
public:
    // strDevice: see CreateDriver. pClock: the clock to run on (tests); null
    // chooses one: a virtual clock when the device asks for it
    // (sim:…,virtual=1), else a real clock (RealClock() then lets its idle
    // hook be set). Always a connection: without a driver, DriverError()
    // says why.
    static std::unique_ptr<CLoggerConnection> Create(const QString& strDevice, CTickClock* pClock = nullptr);
    ~CLoggerConnection();
    CLoggerConnection(const CLoggerConnection&) = delete;
    CLoggerConnection& operator=(const CLoggerConnection&) = delete;

    CLoggerLink& Link() { return *m_pLink; }
    CTickClock* Clock() const { return m_pClock; }
    // The clock built here when it is a real one, else null.
    CRealClock* RealClock() const { return m_pOwnRealClock; }
    CDriver* Driver() const { return m_pDriver.get(); }
    const QString& Device() const { return m_strDevice; }
    // Why no driver could be made for the device string (empty when one was).
    const QString& DriverError() const { return m_strDriverError; }

private:
    CLoggerConnection() = default;

    QString m_strDevice;
    std::unique_ptr<CTickClock> m_pOwnClock;
    CRealClock* m_pOwnRealClock = nullptr;
    CTickClock* m_pClock = nullptr;
    QString m_strDriverError;
    std::unique_ptr<CDriver> m_pDriver;
    std::unique_ptr<CLoggerLink> m_pLink;
};
