// The tty backend: the kernel's serial driver (/dev/ttyUSB*) or any tty, a
// pseudo-terminal included, in raw 9600 8N1 mode. strPath empty: converters
// are found by their USB serial number through sysfs.
#pragma once

#include "platform/driver.h"

std::unique_ptr<CDriver> CreateTtyDriver(const QString& strPath, CTickClock* pClock);

// "auto": the converter by serial number on tty, then on ftdi.
std::unique_ptr<CDriver> CreateAutoDriver(CTickClock* pClock);
