#include "platform/ftdi_driver.h"

// Placeholder until the backend lands.
std::unique_ptr<CDriver> CreateFtdiDriver(const QString&, CTickClock*) { return nullptr; }
