/*
 * Converts channel limits between three forms: bounds in the channel's unit, integer thresholds
 * for raw samples, and the text kept in the profile. LoadSetLimits picks the set's entry or the
 * default and hands it to ParseLimitsSetting; SaveSetLimits writes what LimitsSettingText makes.
 * The limit arrays are indexed by channel, so they need nine elements, and element 0 is left
 * alone.
 */
#include "analysis/limits.h"

#include "platform/settings.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char kSection[] = "Limits";
const char kDefaultKey[] = "Default";

double Pow10(int d)
{
    double f = 1;
    for (int k = 0; k < d; ++k)
        f *= 10;
    return f;
}

double ValueOf(int nRaw, double f) { return double(nRaw) / f; }

QString BoundText(int bHas, double d) { return bHas ? QString::number(d, 'g', 15) : QString(); }

int ReadBound(const QString& str, int* pbHas, double* pd)
{
    *pbHas = !str.isEmpty();
    if (!*pbHas)
        return 1;
    bool bOk = false;
    *pd = str.toDouble(&bOk);
    return bOk && std::isfinite(*pd);
}

}  // namespace

CRawLimits RawLimitsOf(const CChannelLimits& lim, int nDecimals)
{
    // Found on the values themselves (raw / 10^d as a double), so that the
    // integer test agrees with comparing the values.
    CRawLimits r{INT_MIN, INT_MAX};
    const double f = Pow10(nDecimals);
    if (lim.bSet && lim.bLow) {
        // Starts a little too low, since the product may be rounded, and climbs to the first raw
        // value not below the bound. With 1 decimal and a low bound of 12.5 it starts at 123 and
        // stops at 125. The clamp keeps the conversion to int in range and still reaches past
        // every 16-bit sample.
        int n = int(std::clamp(std::floor(lim.dLow * f) - 2, -40000.0, 40000.0));
        while (n < 40000 && ValueOf(n, f) < lim.dLow)
            ++n;
        r.nLowRaw = n;
    }
    if (lim.bSet && lim.bHigh) {
        // The mirror image, walking down: with 1 decimal and a high bound of 12.55 it starts at
        // 128 and stops at 125, as 12.6 is still above.
        int n = int(std::clamp(std::ceil(lim.dHigh * f) + 2, -40000.0, 40000.0));
        while (n > -40000 && ValueOf(n, f) > lim.dHigh)
            --n;
        r.nHighRaw = n;
    }
    return r;
}

QString LimitsSettingText(const CChannelLimits* pLimits)
{
    QStringList parts;
    for (int ch = 1; ch <= 8; ++ch) {
        const CChannelLimits& l = pLimits[ch];
        // Bounds without a tick are written too, so that they survive while the warning is off.
        // Channel 3, ticked, from -5 to 12.5, becomes "3:1:-5:12.5".
        if (!l.bSet && !l.bLow && !l.bHigh)
            continue;
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(ch)
                     .arg(l.bSet ? 1 : 0)
                     .arg(BoundText(l.bLow, l.dLow), BoundText(l.bHigh, l.dHigh));
    }
    // An entry of its own even with no limits, so that the default never
    // stands in for it.
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QLatin1Char(','));
}

void ParseLimitsSetting(const QString& str, CChannelLimits* pLimits)
{
    // Clearing first means that a channel missing from the text, or whose entry is skipped, ends
    // up off.
    for (int ch = 1; ch <= 8; ++ch)
        pLimits[ch] = CChannelLimits();
    for (const QString& part : str.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = part.split(QLatin1Char(':'));
        // Empty fields are kept by this split, so "3:1::12.5" has four and means no low bound.
        // "none" has one and is dropped here, leaving all channels off.
        if (f.size() != 4)
            continue;
        bool bOk = false;
        const int ch = f[0].toInt(&bOk);
        if (!bOk || ch < 1 || ch > 8)
            continue;
        CChannelLimits l;
        l.bSet = f[1] == QLatin1String("1");
        if (!ReadBound(f[2], &l.bLow, &l.dLow) || !ReadBound(f[3], &l.bHigh, &l.dHigh))
            continue;
        // A tick without a bound, or bounds the wrong way round, checks nothing.
        if (l.bSet && (!(l.bLow || l.bHigh) || (l.bLow && l.bHigh && l.dLow >= l.dHigh)))
            l.bSet = 0;
        pLimits[ch] = l;
    }
}

QString LimitsKeyOf(const QString& strSetPath)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(strSetPath).absoluteFilePath()));
}

void LoadSetLimits(const QString& strSetPath, CChannelLimits* pLimits)
{
    const QString strSection = QLatin1String(kSection);
    QString str = CSettings::GetProfileString(strSection, LimitsKeyOf(strSetPath));
    // Tests for null, not empty: an empty text that is not null is parsed as it stands and gives
    // all off.
    if (str.isNull())
        str = CSettings::GetProfileString(strSection, QLatin1String(kDefaultKey));
    ParseLimitsSetting(str, pLimits);
}

void SaveSetLimits(const QString& strSetPath, const CChannelLimits* pLimits)
{
    const QString str = LimitsSettingText(pLimits);
    CSettings::WriteProfileStrings(QLatin1String(kSection), {LimitsKeyOf(strSetPath), QLatin1String(kDefaultKey)},
                                   {str, str});
}
