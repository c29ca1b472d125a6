// Texts for the converter descriptions of CDriverList: at most 63 bytes of
// UTF-8 each, and the form that tells the user access to a device was denied.
#pragma once

#include <QString>

enum { DRV_DESCRIPTION_BYTES = 63 };

// Cuts the text at a character boundary so that it fits nBytes of UTF-8.
QString LimitUtf8(const QString& strText, int nBytes = DRV_DESCRIPTION_BYTES);

// "<what> (アクセスが拒否されました)"; when that is too long, the part after the
// last '/' of what, shortened further if it still does not fit.
QString DeniedDescription(const QString& strWhat);

// 1 when errno value nErrno means the user lacks the rights to open a device.
int IsAccessDenied(int nErrno);
