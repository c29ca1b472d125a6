// CConditionForm: the two stored condition sets of a model in its profile
// section ("KV7A-Set" …), the remembered set ("AutoCondition"), recall and
// store.
#include "conditions/auto_set.h"
#include "conditions/condition_form.h"

#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "store/value_format.h"

namespace {

// These are the item numbers callers pass to ReadConditionSetting. Channels take ITEM_CH1 + 0 to
// 7, that is 11 to 18, and the unused numbers 6 to 10 read as 0.
enum {
    ITEM_AUTO = 0, ITEM_INTER = 1, ITEM_NO = 2, ITEM_SETCOND = 3, ITEM_STARTF = 4,
    ITEM_STARTTE = 5, ITEM_CH1 = 11,
};

}  // namespace

// Any set number other than 2 counts as set 1, so "Inter-" gives "Inter-2" for 2 and "Inter-1"
// otherwise. The channel keys follow the same rule.
QString CConditionForm::SetKey(const char* pszStem, int nSet) const
{
    return QString::fromLatin1(pszStem) + QString::number(nSet == 2 ? 2 : 1);
}

// One entry point for the model's saved settings, so that key, default and range stand together.
// Kind 0 ignores item and set, and any other kind is treated as the stored sets.
int CConditionForm::ReadConditionSetting(int nKind, int nItem, int nSet) const
{
    const CConditionModel& m = m_model;
    if (nKind == 0)
        return int(CAutoSetKeys::ReadMode(QString::fromLatin1(m.pszName)));
    const QString strSection = QString::fromLatin1(m.pszSection);
    auto read = [&](const QString& strKey, int nDefault, int nMin, int nMax) {
        return CSettings::GetProfileInt(strSection, strKey, nDefault, nMin, nMax);
    };
    switch (nItem) {
    case ITEM_AUTO:
        // Belongs to the section, not to one set, so nSet plays no part. 0 means no set was
        // picked, 1 and 2 name the set.
        return read(QStringLiteral("AutoCondition"), 0, 0, 2);
    case ITEM_INTER:
        // The range starts at -1 because a set may be stored with no interval chosen.
        return read(SetKey("Inter-", nSet), m.nIntervalDefault, -1, INTERVAL_ENTRIES - 1);
    case ITEM_NO:
        return read(SetKey("No-", nSet), 0, 0, 255);
    case ITEM_SETCOND:
        return read(SetKey("SetCond-", nSet), 0, 0, 255);
    case ITEM_STARTF:
        // 0 means no trigger, 1 and 2 are the direction button plus 1.
        return read(SetKey("StartF-", nSet), 0, 0, 2);
    case ITEM_STARTTE:
        return read(SetKey("StartTe-", nSet), 1000, -800, 7000);
    default:
        break;
    }
    if (nItem >= ITEM_CH1 && nItem < ITEM_CH1 + 8) {
        const int k = nItem - ITEM_CH1;
        const QString strKey = QStringLiteral("CH%1-%2").arg(k + 1).arg(nSet == 2 ? 2 : 1);
        return read(strKey, m.nKeyDefault[k], m.nKeyMin[k], m.nKeyMax[k]);
    }
    return 0;
}

int CConditionForm::StoredModeByte() const { return ComposeModeByte(1); }

// Packs the fields into one byte; LoadStoredSet takes it apart again, so a change to the bits must
// be made in both. A frequency of -1 counts as 50 Hz.
int CConditionForm::ComposeModeByte(int bSyncKindAlone) const
{
    const int bKv2 = m_model.model == MODEL_KV2;
    int nMode = 0;
    if (!bKv2 && m_nFrequency == 1)
        nMode |= MODE_60HZ;
    if (m_bSync)
        nMode |= MODE_SYNC;
    // The dialog keeps both radios at -1 while sync is off; a set stores
    // them as they stand, OK writes them only with the sync bit.
    if (m_bSync || bSyncKindAlone) {
        if (m_nSyncKind == 1)
            nMode |= MODE_SYNC_TRIGGER;
        if (m_nSignal == 1)
            nMode |= MODE_SYNC_HIGH;
    }
    if (m_bStartTick)
        nMode |= MODE_START_TIME;
    // The KV2 has no interval tick, so its bit is set regardless of m_bIntervalTick.
    if (bKv2 || m_bIntervalTick)
        nMode |= MODE_INTERVAL;
    const int nButton = m_nChannelMode < 0 ? 0 : m_nChannelMode;
    // Bits 6 and 7 hold the channel mode. The KV2 has no button for value 0 and counts from 1: its
    // button 2 gives 3 and so 0xC0, while button 2 of another model gives 0x80. With no button
    // chosen, button 0 is assumed.
    nMode |= ((bKv2 ? nButton + 1 : nButton) & 3) << 6;
    return nMode;
}

// Writes the fields directly and runs no control reactions. It does not look at the used count;
// OnRecall does that before calling.
void CConditionForm::LoadStoredSet()
{
    const CConditionModel& m = m_model;
    const int bKv2 = m.model == MODEL_KV2;
    const int n = m_nStoredSet + 1;
    if (n != 1 && n != 2)
        return;
    m_nInterval = ReadConditionSetting(1, ITEM_INTER, n);
    m_nDevice = ReadConditionSetting(1, ITEM_NO, n);
    const int nMode = ReadConditionSetting(1, ITEM_SETCOND, n);
    for (int k = 0; k < 8; ++k) {
        if (!m.bHasBox[k])
            continue;
        const int v = ReadConditionSetting(1, ITEM_CH1 + k, n);
        if (m.nListKind[k] != LIST_NONE) {
            m_nSensor[k] = v;
            // Entry 0 is a real sensor, so the test is for zero or more, and -1 means unticked.
            // Channels without a list store the tick itself.
            m_bChannel[k] = v >= 0 ? 1 : 0;
        } else {
            m_bChannel[k] = v != 0 ? 1 : 0;
        }
    }
    if (m.bFrequency)
        m_nFrequency = nMode & MODE_60HZ ? 1 : 0;
    m_bSync = 0;
    // The radios go back to -1 when the set has sync off, even if its byte carries the kind and
    // signal bits that StoredModeByte keeps.
    m_nSyncKind = -1;
    m_nSignal = -1;
    if (nMode & MODE_SYNC) {
        m_bSync = 1;
        m_nSyncKind = nMode & MODE_SYNC_TRIGGER ? 1 : 0;
        m_nSignal = nMode & MODE_SYNC_HIGH ? 1 : 0;
    }
    m_bStartTick = 0;
    m_strStart.clear();
    // A set keeps just the start bit, no date, so the text comes from NowText. In automatic mode
    // the tick stays off, and in manual mode the row has to allow it, as the KV2 does.
    if ((nMode & MODE_START_TIME) &&
        (m_autoSetMode == EAutoSetMode::Recall ||
         (m.bStartOnManualRecall && m_autoSetMode == EAutoSetMode::Manual))) {
        m_bStartTick = 1;
        m_strStart = NowText();
    }
    if (m.bIntervalTick)
        m_bIntervalTick = nMode & MODE_INTERVAL ? 1 : 0;
    const int nBits = (nMode >> 6) & 3;
    // Undoes the KV2's count from 1: bits 1, 2 and 3 give buttons 0, 1 and 2. Bits 0, as in a set
    // never stored, also give button 0.
    m_nChannelMode = bKv2 ? (nBits == 2 ? 1 : (nBits == 3 ? 2 : 0)) : nBits;
    if (m.bTrigger) {
        const int nTrigger = ReadConditionSetting(1, ITEM_STARTF, n);
        m_bTrigger = 0;
        m_strTrigger.clear();
        m_nTriggerDirection = -1;
        if (nTrigger > 0) {
            m_bTrigger = 1;
            m_nTriggerDirection = nTrigger - 1;
            m_strTrigger = FixedText(ReadConditionSetting(1, ITEM_STARTTE, n), 1);
        }
    }
}

void CConditionForm::OnRecall()
{
    // The used count is tested first, so a logger with data gets this message whether or not a set
    // is picked.
    if (m_nUsedCount != 0) {
        m_ui.MessageBox(QStringLiteral("計測途中で動作条件は変更できません。"));
        return;
    }
    if (m_nStoredSet != 0 && m_nStoredSet != 1) {
        m_ui.MessageBox(QStringLiteral("設定条件１または設定条件２を指定して下さい。"));
        return;
    }
    LoadStoredSet();
}

void CConditionForm::OnStore()
{
    const CConditionModel& m = m_model;
    const QString strSection = QString::fromLatin1(m.pszSection);
    // Storing also makes the picked set the remembered one. With none picked, "AutoCondition"
    // becomes 0 while the values below go to set 1.
    RememberStoredSet();
    const int n = m_nStoredSet == 1 ? 2 : 1;
    for (int k = 0; k < 8; ++k) {
        if (!m.bHasBox[k])
            continue;
        // For a channel with a list the tick is not saved: it reads back as unticked when
        // m_nSensor is -1.
        const int v = m.nListKind[k] != LIST_NONE ? m_nSensor[k] : m_bChannel[k];
        CSettings::WriteProfileInt(strSection, QStringLiteral("CH%1-%2").arg(k + 1).arg(n), v);
    }
    CSettings::WriteProfileInt(strSection, SetKey("Inter-", n), m_nInterval);
    CSettings::WriteProfileInt(strSection, SetKey("No-", n), m_nDevice);
    CSettings::WriteProfileInt(strSection, SetKey("SetCond-", n), StoredModeByte());
    if (m.bTrigger) {
        // The direction alone decides whether the set reads back with a trigger: -1 is stored as
        // 0, which means none.
        CSettings::WriteProfileInt(strSection, SetKey("StartF-", n), m_nTriggerDirection + 1);
        CSettings::WriteProfileInt(strSection, SetKey("StartTe-", n),
                                   m_bTrigger ? ParseFixedText(m_strTrigger, 1) : 0);
    }
}

// Shifts the button index by one to fit the range 0 to 2: -1 is kept as 0, set 1 as 1 and set 2 as
// 2.
void CConditionForm::RememberStoredSet()
{
    CSettings::WriteProfileInt(QString::fromLatin1(m_model.pszSection), QStringLiteral("AutoCondition"),
                               m_nStoredSet + 1);
}
