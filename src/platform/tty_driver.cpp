#include "platform/tty_driver.h"

// Placeholder until the backend lands.
std::unique_ptr<CDriver> CreateTtyDriver(const QString&, CTickClock*) { return nullptr; }
std::unique_ptr<CDriver> CreateAutoDriver(CTickClock*) { return nullptr; }
