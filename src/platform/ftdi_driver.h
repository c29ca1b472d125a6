// The ftdi backend: libftdi1 loaded at run time with dlopen (no link-time
// dependency). strSerial empty: the usual serial-number search of the port
// layer; otherwise only that serial number is opened.
#pragma once

#include "platform/driver.h"

std::unique_ptr<CDriver> CreateFtdiDriver(const QString& strSerial, CTickClock* pClock);
