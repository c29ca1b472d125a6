/*
 * Fits converter descriptions into a limit counted in UTF-8 bytes, not in characters; the
 * access-denied form sets aside room for its suffix first.
 */
#include "platform/device_description.h"

#include <cerrno>

namespace {
const char* const kDenied = " (アクセスが拒否されました)";

int Utf8Size(const QString& str)
{
    return int(str.toUtf8().size());
}
}  // namespace

QString LimitUtf8(const QString& strText, int nBytes)
{
    QString str = strText;
    while (!str.isEmpty() && Utf8Size(str) > nBytes) {
        // Never split a surrogate pair.
        int nCut = (str.size() >= 2 && str.back().isLowSurrogate()) ? 2 : 1;
        str.chop(nCut);
    }
    return str;
}

QString DeniedDescription(const QString& strWhat)
{
    const QString strSuffix = QString::fromUtf8(kDenied);
    // The suffix takes 39 bytes (12 characters of three bytes, a space and two brackets), which
    // leaves 24 of the 63.
    const int nRoom = DRV_DESCRIPTION_BYTES - Utf8Size(strSuffix);
    if (Utf8Size(strWhat) <= nRoom)
        return strWhat + strSuffix;
    QString strName = strWhat.section(QLatin1Char('/'), -1);
    // A text ending in '/' has an empty last part.
    if (strName.isEmpty())
        strName = strWhat;
    return LimitUtf8(strName, nRoom) + strSuffix;
}

int IsAccessDenied(int nErrno)
{
    return nErrno == EACCES || nErrno == EPERM;
}
