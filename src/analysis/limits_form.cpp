/*
 * Moves limits into editable text rows and back. Load makes a row for each stored channel, and
 * Check parses the rows as the user left them, stopping at the first fault with a message that
 * names the channel. Bounds stay text in between, so that a mistyped one can be shown again
 * unchanged.
 */
#include "analysis/limits_form.h"

#include "analysis/statistics.h"
#include "analysis/stats_text.h"
#include "platform/translation.h"
#include "store/document.h"

QString LimitBoundText(int bHas, double d)
{
    // Up to 15 significant digits without trailing zeros, so 12.50 is shown as 12.5.
    return bHas ? QString::number(d, 'g', 15) : QString();
}

void CLimitsForm::Load(const CKVPCDoc& doc, const CChannelLimits* pLimits)
{
    m_rows.clear();
    for (int ch = 1; ch <= 8; ++ch) {
        if (doc.ChannelUsed(ch) != 1)
            continue;
        const CChannelLimits& l = pLimits[ch];
        CLimitsRow r;
        r.nChannel = ch;
        r.strUnit = StatsUnitOf(doc, ch);
        r.bTick = l.bSet;
        r.strLow = LimitBoundText(l.bLow, l.dLow);
        r.strHigh = LimitBoundText(l.bHigh, l.dHigh);
        m_rows.push_back(r);
    }
}

int CLimitsForm::Check(CChannelLimits* pLimits, QString* pstrMessage) const
{
    // Collected here and copied out only after every row has passed, so a fault leaves the
    // caller's limits untouched. Channels without a row keep the default, which is off.
    CChannelLimits out[9];
    for (const CLimitsRow& r : m_rows) {
        CChannelLimits l;
        const QString strLow = r.strLow.trimmed(), strHigh = r.strHigh.trimmed();
        l.bSet = r.bTick;
        l.bLow = !strLow.isEmpty();
        l.bHigh = !strHigh.isEmpty();
        // Typed bounds are checked even when the tick is off, because they are kept for later use.
        if (l.bLow && !ParseLimitValue(strLow, &l.dLow)) {
            *pstrMessage = Tr(QStringLiteral("%1ch の下限が数値ではありません。")).arg(r.nChannel);
            return 0;
        }
        if (l.bHigh && !ParseLimitValue(strHigh, &l.dHigh)) {
            *pstrMessage = Tr(QStringLiteral("%1ch の上限が数値ではありません。")).arg(r.nChannel);
            return 0;
        }
        if (l.bSet && !l.bLow && !l.bHigh) {
            *pstrMessage = Tr(QStringLiteral("%1ch の下限か上限を入力してください。")).arg(r.nChannel);
            return 0;
        }
        // Equal bounds are refused too, in line with ParseLimitsSetting, which would switch such a
        // channel off when reading it back.
        if (l.bLow && l.bHigh && l.dLow >= l.dHigh) {
            *pstrMessage = Tr(QStringLiteral("%1ch の下限は上限より小さくしてください。")).arg(r.nChannel);
            return 0;
        }
        out[r.nChannel] = l;
    }
    for (int ch = 1; ch <= 8; ++ch)
        pLimits[ch] = out[ch];
    return 1;
}
