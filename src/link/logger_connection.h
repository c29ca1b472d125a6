// The equipment a program runs its logger operations with: the tick clock,
// the driver the device string chooses, and the logger link over both. The
// application builds it and hands the link to the view; it outlives the view.
#pragma once

#include "link/logger_link.h"

#include <QString>
#include <memory>

class CDriver;
class CRealClock;
class CTickClock;
class CUiServices;

class CLoggerConnection {
public:
    // strDevice: see CreateDriver. pClock: the clock to run on; null gives a
    // real clock of its own (RealClock() then lets its idle hook be set).
    CLoggerConnection(const QString& strDevice, CTickClock* pClock, CUiServices* pUi);
    ~CLoggerConnection();
    CLoggerConnection(const CLoggerConnection&) = delete;
    CLoggerConnection& operator=(const CLoggerConnection&) = delete;

    CLoggerLink& Link() { return *m_pLink; }
    CTickClock* Clock() const { return m_pClock; }
    // The clock built here, or null when one was given.
    CRealClock* RealClock() const { return m_pOwnClock.get(); }
    CDriver* Driver() const { return m_pDriver.get(); }
    // Why no driver could be made for the device string (empty when one was).
    const QString& DriverError() const { return m_strDriverError; }

private:
    std::unique_ptr<CRealClock> m_pOwnClock;
    CTickClock* m_pClock;
    QString m_strDriverError;
    std::unique_ptr<CDriver> m_pDriver;
    std::unique_ptr<CLoggerLink> m_pLink;
};
