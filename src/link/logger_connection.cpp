/*
 * Builds the clock first, then the driver on it, then the link over both, and tears them down in
 * reverse.
 */
#include "link/logger_connection.h"

#include "platform/driver.h"
#include "platform/tick_clock.h"

#include <QDateTime>

std::unique_ptr<CLoggerConnection> CLoggerConnection::Create(const QString& strDevice, CTickClock* pClock)
{
    std::unique_ptr<CLoggerConnection> p(new CLoggerConnection);
    p->m_strDevice = strDevice;
    p->m_pClock = pClock;
    if (!p->m_pClock) {
        if (DeviceWantsVirtualClock(strDevice)) {
            p->m_pOwnClock = std::make_unique<CVirtualClock>(0, QDateTime::currentDateTime());
        } else {
            auto pReal = std::make_unique<CRealClock>();
            // Taken before the move below, which leaves pReal null; m_pOwnClock is the owner.
            p->m_pOwnRealClock = pReal.get();
            p->m_pOwnClock = std::move(pReal);
        }
        p->m_pClock = p->m_pOwnClock.get();
    }
    p->m_pDriver = CreateDriver(strDevice, p->m_pClock, &p->m_strDriverError);
    if (!p->m_pDriver && p->m_strDriverError.isEmpty())
        p->m_strDriverError = QStringLiteral("cannot use device \"%1\"").arg(strDevice);
    // A failed driver still gets a link, built on a null pointer, so Link() has an object to
    // return.
    p->m_pLink = std::make_unique<CLoggerLink>(p->m_pDriver.get(), p->m_pClock);
    return p;
}

CLoggerConnection::~CLoggerConnection()
{
    // The link goes before the driver it uses.
    m_pLink.reset();
    // A clock owned here is destroyed after this, with the members, because the driver was given
    // its pointer.
    m_pDriver.reset();
}
