/*
 * Assembles the clock, driver and logger link in dependency order and takes link and driver down
 * in reverse.
 */
#include "link/logger_connection.h"

#include "platform/driver.h"
#include "platform/tick_clock.h"

CLoggerConnection::CLoggerConnection(const QString& strDevice, CTickClock* pClock, CUiServices* pUi)
    : m_pClock(pClock)
{
    if (!m_pClock) {
        m_pOwnClock = std::make_unique<CRealClock>();
        m_pClock = m_pOwnClock.get();
    }
    // m_pClock must be settled by now, because driver and link both receive it.
    m_pDriver = CreateDriver(strDevice, m_pClock, &m_strDriverError);
    m_pLink = std::make_unique<CLoggerLink>(m_pDriver.get(), m_pClock, pUi);
}

CLoggerConnection::~CLoggerConnection()
{
    // The link goes before the driver it uses.
    m_pLink.reset();
    m_pDriver.reset();
}
