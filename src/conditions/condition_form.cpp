// CConditionForm: opening from a block, the control reactions, OK (checks and
// encoding), reset and the start-time parser. The stored sets are in
// condition_sets.cpp.
#include "conditions/condition_form.h"

#include "platform/tick_clock.h"
#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/value_format.h"

#include <climits>

namespace {

enum { STATUS_BYTE = 42 };  // recording status of the start record

const char kStartFormat[] = "yyyy,MM,dd,HH,mm,ss";

QString U(const char* psz) { return QString::fromUtf8(psz); }

// Reads a decimal integer as the C library does: leading blanks, a sign,
// digits up to the first non-digit; no digits give 0. Clamped instead of
// overflowing.
int ReadDecimal(const QString& str)
{
    int i = 0;
    const int n = int(str.size());
    while (i < n && (str[i] == QLatin1Char(' ') || (str[i].unicode() >= 9 && str[i].unicode() <= 13)))
        ++i;
    int bNegative = 0;
    if (i < n && (str[i] == QLatin1Char('+') || str[i] == QLatin1Char('-')))
        bNegative = str[i++] == QLatin1Char('-');
    long long v = 0;
    while (i < n && str[i].unicode() >= '0' && str[i].unicode() <= '9') {
        // Once v has reached INT_MAX further digits are skipped but not added. With a 32-bit int v
        // stays at or below 21474836469, which a long long holds, and the clamp below brings it
        // back into range.
        if (v < INT_MAX)
            v = v * 10 + (str[i].unicode() - '0');
        ++i;
    }
    if (v > INT_MAX)
        v = INT_MAX;
    return int(bNegative ? -v : v);
}

int DaysInMonth(int nYear, int nMonth)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Dividing by 4 is enough for the years 1980 to 2036 that ParseStartTime lets through, since
    // 2000 is a leap year. nMonth must be 1 to 12, as it indexes the table.
    if (nMonth == 2 && nYear % 4 == 0)
        return 29;
    return days[nMonth - 1];
}

// Two digits are enough for 1980 to 2036: 1999 gives 99 and 2024 gives 24, and no two years of
// that range share a number.
uint8_t YearByte(int nYear) { return ToBcd(nYear >= 2000 ? nYear - 2000 : nYear - 1900); }

}  // namespace

CConditionForm::CConditionForm(const CConditionModel& model, CUiServices& ui, CTickClock& clock)
    : m_model(model), m_ui(ui), m_clock(clock)
{
}

QString CConditionForm::NowText() const { return m_clock.Now().toString(QLatin1String(kStartFormat)); }

// ---------------------------------------------------------------- opening

void CConditionForm::Open(const uint8_t* pbyBlock, std::optional<EAutoSetMode> autoSetMode)
{
    // The block is decoded first and a stored set is loaded last, so that its values replace those
    // of the logger. How much memory is used has to be known before that, because it decides
    // whether a set may be loaded at all.
    const CConditionModel& m = m_model;
    // A form opened again starts from the values of a new one.
    ResetFields();
    for (int i = 0; i < CONDITION_BLOCK_COPY; ++i)
        m_block[i] = pbyBlock[i];
    // ResetFields leaves the action, the used count and the memory text alone, so they are set
    // here.
    m_nAction = ACTION_WRITE;
    m_nUsedCount = 0;
    m_strMemory.clear();

    const int nStatus = m_block[STATUS_BYTE];
    // With bits 0, 1 and 3 all clear the memory shows as unused. Bit 0 leads to the count below;
    // when just bit 1 or bit 3 is set, the text stays empty and the count 0.
    if (!(nStatus & 0x0B))
        m_strMemory = QStringLiteral(" 未使用");
    if (nStatus & 0x01) {
        const int bLarge = (m_block[CB_MODEL] & MODEL_LARGE_MEMORY) && m.bLargeCapacity;
        uint32_t dwAddress = (uint32_t(m_block[CB_ADDR_MID]) << 8) | m_block[CB_ADDR_LOW];
        if (bLarge)
            dwAddress |= uint32_t(m_block[CB_ADDR_HIGH]) << 16;
        const int nCapacity = bLarge ? 32767 : 4095;
        // The address counts one divisor more than the records shown: with a divisor of 16,
        // address 0x0100 gives 256 / 16 - 1 = 15. An address equal to the divisor gives 0, which
        // the rest of the form treats as no data.
        int nCount = int(dwAddress / uint32_t(m.nAddressDivisor)) - 1;
        m_strMemory = QStringLiteral(" %1 / %2").arg(nCount).arg(nCapacity);
        // Two address bytes wrap to 0 after 65536, so in the small memory 0 means full, and the
        // count of -1 worked out above is replaced by the capacity. The large memory has a third
        // byte and shows its end address as it is. KV2 is left out of this test.
        const int bFull = m.model != MODEL_KV2 &&
                          (bLarge ? (dwAddress == 0x80000 || (m.bFullAt7FFF0 && dwAddress == 0x7FFF0))
                                  : dwAddress == 0);
        if (bFull) {
            nCount = nCapacity;
            m_strMemory = QStringLiteral(" 終了");
        }
        m_nUsedCount = nCount;
    }

    // A mode given by the caller takes precedence over the stored setting.
    m_autoSetMode = autoSetMode ? *autoSetMode : AutoSetModeOf(ReadConditionSetting(0, 0, 1));
    // The setting numbers the sets from 1 and the field from 0, so 2 selects the second radio
    // button and 0 selects none.
    m_nStoredSet = ReadConditionSetting(1, 0, 1) - 1;

    const int nMode = m_block[CB_MODE];
    for (int ch = 0; ch < 8; ++ch) {
        const uint8_t by = m_block[CB_CHANNEL + ch];
        // A channel that is switched off shows no sensor; otherwise the lower seven bits are
        // looked up as a code in the model's own list.
        if (m.nListKind[ch] != LIST_NONE)
            m_nSensor[ch] = (by & CHANNEL_OFF) ? -1 : ListIndexOfCode(m.nListKind[ch], by & 0x7F);
        m_bChannel[ch] = (m.bHasBox[ch] && !(by & CHANNEL_OFF)) ? 1 : 0;
    }
    m_nChannelMode = ChannelCountMode(m_block[CB_MODEL], nMode);
    // The other models have a button for all channels in front of those for 4, 2 and 1; KV2 starts
    // at 4. Modes 1, 2 and 3 therefore become 0, 1 and 2, and 0 stays 0.
    if (m.model == MODEL_KV2)
        m_nChannelMode = m_nChannelMode == 0 ? 0 : m_nChannelMode - 1;

    // A model without the interval tick takes its interval from the block whatever the mode byte
    // says. With the tick and no MODE_INTERVAL bit, the tick stays off and the list shows no
    // entry.
    if (nMode & MODE_INTERVAL || !m.bIntervalTick) {
        if (m.bIntervalTick)
            m_bIntervalTick = 1;
        m_nInterval = IntervalIndexOf(m_block[CB_INTERVAL]);
    }
    m_nDevice = m_block[CB_DEVICE];
    if (m.bFrequency)
        m_nFrequency = nMode & MODE_60HZ ? 1 : 0;
    if (nMode & MODE_SYNC) {
        m_bSync = 1;
        m_nSyncKind = nMode & MODE_SYNC_TRIGGER ? 1 : 0;
        m_nSignal = nMode & MODE_SYNC_HIGH ? 1 : 0;
    }
    if (nMode & MODE_START_TIME) {
        // A start time that is no date shows nothing rather than a wrapped
        // date; the user sets a new one or none.
        QDateTime t;
        if (DecodeTimeGroup(m_block + CB_START_TIME, &t) == 0 && t.isValid()) {
            m_bStartTick = 1;
            m_nStartYear = t.date().year();
            m_nStartMonth = t.date().month();
            m_nStartDay = t.date().day();
            m_nStartHour = t.time().hour();
            m_nStartMinute = t.time().minute();
            m_nStartSecond = t.time().second();
            m_strStart = t.toString(QLatin1String(kStartFormat));
        }
    }
    if (m.bTrigger && (m_block[CB_TRIGGER_HIGH] & 0x80)) {
        CTriggerSetting trig = DecodeTrigger(m_block[CB_TRIGGER_LOW], m_block[CB_TRIGGER_HIGH]);
        m_bTrigger = 1;
        m_nTriggerDirection = trig.bFalling;
        m_strTrigger = FixedText(trig.nTenths, 1);
    }

    // A stored set is loaded just for a logger without data, as CheckAndEncode would refuse new
    // conditions for one that has some.
    if ((m_autoSetMode == EAutoSetMode::Recall || m_autoSetMode == EAutoSetMode::Automatic) && m_nUsedCount == 0)
        LoadStoredSet();
    // Either answer replaces ACTION_WRITE, so a later OnOK closes without checking or encoding the
    // fields.
    if (m_autoSetMode == EAutoSetMode::Automatic && m_nUsedCount != 0)
        m_nAction = m_ui.Question(QStringLiteral("計測データがあります。消去しますか？")) ? ACTION_ERASE : ACTION_NONE;
}

void CConditionForm::ResetFields()
{
    // In radio groups and lists -1 means nothing chosen, while 0 is the first entry; ticks start
    // at 0. The stored set and the auto-set mode are not touched.
    m_nStartYear = m_nStartMonth = m_nStartDay = 0;
    m_nStartHour = m_nStartMinute = m_nStartSecond = 0;
    for (int k = 0; k < 8; ++k) {
        m_bChannel[k] = 0;
        m_nSensor[k] = -1;
    }
    m_bIntervalTick = m_bStartTick = m_bSync = m_bTrigger = 0;
    m_nInterval = m_nChannelMode = m_nFrequency = m_nSyncKind = m_nSignal = -1;
    m_nTriggerDirection = -1;
    m_strStart.clear();
    m_strTrigger.clear();
    m_nDevice = 0;
}

void CConditionForm::AutoSetTimerRefused()
{
    m_ui.MessageBox(QStringLiteral("タイマーが動作せず自動設定できません。"));
    // The dialog stays open after this, and an OK then closes it without running CheckAndEncode.
    m_nAction = ACTION_NONE;
}

// ---------------------------------------------------------------- reactions

void CConditionForm::OnChannelClicked(int ch)
{
    if (ch < 1 || ch > 8)
        return;
    const int k = ch - 1;
    // Runs after m_bChannel has its new value. Ticking brings the model's default sensor in place
    // of an earlier choice, and unticking clears the list.
    if (m_model.nListKind[k] != LIST_NONE)
        m_nSensor[k] = m_bChannel[k] ? m_model.nDefaultEntry[k] : -1;
}

void CConditionForm::OnIntervalTickClicked()
{
    if (m_model.bIntervalTick)
        m_nInterval = m_bIntervalTick ? INTERVAL_ONE_SECOND : -1;
}

void CConditionForm::OnIntervalChanged()
{
    if (m_model.bIntervalTick)
        m_bIntervalTick = 1;
}

void CConditionForm::OnStartTickClicked() { m_strStart = m_bStartTick ? NowText() : QString(); }

void CConditionForm::OnStartTextLeft() { m_bStartTick = 1; }

void CConditionForm::OnSyncClicked()
{
    // Ticking starts with level sync and signal Ｈ; unticking clears both groups, so no button
    // stays chosen for a sync that is off.
    m_nSyncKind = m_bSync ? 0 : -1;
    m_nSignal = m_bSync ? 1 : -1;
}

void CConditionForm::OnSyncKindClicked()
{
    // A click on a kind while sync is off also switches it on and fills the other group, the
    // signal; OnSignalClicked does the same the other way round. With sync already on, the other
    // group keeps its choice.
    if (!m_bSync) {
        m_bSync = 1;
        m_nSignal = 1;
    }
}

void CConditionForm::OnSignalClicked()
{
    if (!m_bSync) {
        m_bSync = 1;
        m_nSyncKind = 0;
    }
}

void CConditionForm::OnTriggerClicked()
{
    if (!m_model.bTrigger)
        return;
    m_nTriggerDirection = m_bTrigger ? 0 : -1;
    // The starting value of 100 degrees lies inside the range of -80 to 700 that CheckAndEncode
    // accepts.
    m_strTrigger = m_bTrigger ? QStringLiteral("100") : QString();
}

void CConditionForm::OnTriggerDirectionClicked()
{
    if (m_model.bTrigger)
        m_bTrigger = 1;
}

int CConditionForm::OnControl(int nId, int nCode)
{
    // Without this test an event with id 0 would match an entry of the id table that holds 0.
    if (nId <= 0)
        return FORM_STAY;
    const CConditionIds& ids = m_model.ids;
    // The dialog passes its own CTL_ codes straight to this method, so the CONTROL_ values must
    // stay equal to them.
    if (nCode == CONTROL_CLICKED) {
        for (int ch = 1; ch <= 8; ++ch)
            if (nId == ids.nChannel[ch - 1]) {
                OnChannelClicked(ch);
                return FORM_STAY;
            }
        if (nId == ids.nIntervalTick)
            OnIntervalTickClicked();
        else if (nId == ids.nStartTick)
            OnStartTickClicked();
        else if (nId == ids.nSync)
            OnSyncClicked();
        else if (nId == ids.nSyncKind[0] || nId == ids.nSyncKind[1])
            OnSyncKindClicked();
        else if (nId == ids.nSignal[0] || nId == ids.nSignal[1])
            OnSignalClicked();
        else if (nId == ids.nTrigger)
            OnTriggerClicked();
        else if (nId == ids.nTriggerDir[0] || nId == ids.nTriggerDir[1])
            OnTriggerDirectionClicked();
        else if (nId == ids.nRecall)
            OnRecall();
        else if (nId == ids.nStore)
            OnStore();
        else if (nId == ids.nReset)
            return OnReset();
    } else if (nCode == CONTROL_SELCHANGE) {
        if (nId == ids.nInterval)
            OnIntervalChanged();
    } else if (nCode == CONTROL_KILLFOCUS) {
        if (nId == ids.nStartText)
            OnStartTextLeft();
    }
    return FORM_STAY;
}

// ---------------------------------------------------------------- setters

void CConditionForm::SetChannelMode(int nButton) { m_nChannelMode = nButton; }

void CConditionForm::SetChannelTick(int ch, int bTick)
{
    if (ch < 1 || ch > 8 || !m_model.bHasBox[ch - 1])
        return;
    bTick = bTick ? 1 : 0;
    // Setting the value it already has must not run the click reaction, which would put the
    // default sensor over the chosen one. After a real change it does so; SetSensor therefore
    // belongs after this call.
    if (m_bChannel[ch - 1] == bTick)
        return;
    m_bChannel[ch - 1] = bTick;
    OnChannelClicked(ch);
}

void CConditionForm::SetSensor(int ch, int nIndex)
{
    if (ch >= 1 && ch <= 8 && m_model.nListKind[ch - 1] != LIST_NONE)
        m_nSensor[ch - 1] = nIndex;
}

void CConditionForm::SetIntervalTick(int bTick)
{
    if (!m_model.bIntervalTick)
        return;
    m_bIntervalTick = bTick ? 1 : 0;
    OnIntervalTickClicked();
}

void CConditionForm::SetInterval(int nIndex)
{
    m_nInterval = nIndex;
    OnIntervalChanged();
}

void CConditionForm::SetStartTick(int bTick)
{
    m_bStartTick = bTick ? 1 : 0;
    OnStartTickClicked();
}

void CConditionForm::SetStartText(const QString& strText)
{
    m_strStart = strText;
    OnStartTextLeft();
}

void CConditionForm::SetDevice(int nDevice) { m_nDevice = nDevice; }

void CConditionForm::SetSync(int bSync)
{
    // Unlike SetChannelTick this reacts even when the value stays the same, so SetSync(1) puts
    // kind and signal back to their starting values. Call SetSyncKind and SetSignal afterwards.
    m_bSync = bSync ? 1 : 0;
    OnSyncClicked();
}

void CConditionForm::SetSyncKind(int nKind)
{
    OnSyncKindClicked();
    m_nSyncKind = nKind;
}

void CConditionForm::SetSignal(int nSignal)
{
    OnSignalClicked();
    m_nSignal = nSignal;
}

void CConditionForm::SetFrequency(int nFrequency)
{
    if (m_model.bFrequency)
        m_nFrequency = nFrequency;
}

void CConditionForm::SetStoredSet(int nSet) { m_nStoredSet = nSet; }

void CConditionForm::SetTriggerTick(int bTick)
{
    if (!m_model.bTrigger)
        return;
    // The reaction sets the direction to rising and the text to 100, so direction and temperature
    // have to be set after the tick.
    m_bTrigger = bTick ? 1 : 0;
    OnTriggerClicked();
}

void CConditionForm::SetTriggerDirection(int nDirection)
{
    if (!m_model.bTrigger)
        return;
    m_nTriggerDirection = nDirection;
    OnTriggerDirectionClicked();
}

void CConditionForm::SetTriggerText(const QString& strText)
{
    if (m_model.bTrigger)
        m_strTrigger = strText;
}

// ---------------------------------------------------------------- texts

QString CConditionForm::ModeText() const
{
    if (m_nChannelMode < 0 || m_nChannelMode >= m_model.nModeButtons)
        return QString();
    return U(m_model.pszModeText[m_nChannelMode]);
}

QString CConditionForm::SensorText(int ch) const
{
    if (ch < 1 || ch > 8)
        return QString();
    return ListEntryText(m_model.nListKind[ch - 1], m_nSensor[ch - 1]);
}

QString CConditionForm::IntervalText() const { return IntervalEntryText(m_model, m_nInterval); }

// ---------------------------------------------------------------- OK, reset

int CConditionForm::ParseStartTime(const QString& strText)
{
    // The shortest text with a four-digit year, such as 2024,1,5,8,0,0, has 14 characters.
    if (strText.size() < 14)
        return 0;
    int nValue[6];
    int nFrom = 0;
    for (int i = 0; i < 5; ++i) {
        const int nComma = int(strText.indexOf(QLatin1Char(','), nFrom));
        if (nComma < 0)
            return 0;
        nValue[i] = ReadDecimal(strText.mid(nFrom, nComma - nFrom));
        nFrom = nComma + 1;
    }
    // The seconds are read from everything after the fifth comma; ReadDecimal stops at the first
    // character that is no digit, so a trailing text is ignored.
    nValue[5] = ReadDecimal(strText.mid(nFrom));
    // The fields are filled before the checks, so after a result of 0 they hold the refused values
    // and must not be used.
    m_nStartYear = nValue[0];
    m_nStartMonth = nValue[1];
    m_nStartDay = nValue[2];
    m_nStartHour = nValue[3];
    m_nStartMinute = nValue[4];
    m_nStartSecond = nValue[5];
    if (m_nStartYear < 1980 || m_nStartYear > 2036 || m_nStartMonth < 1 || m_nStartMonth > 12 ||
        m_nStartHour < 0 || m_nStartHour > 23 || m_nStartMinute < 0 || m_nStartMinute > 59 ||
        m_nStartSecond < 0 || m_nStartSecond > 59)
        return 0;
    // Tested after the month, because DaysInMonth needs a month of 1 to 12.
    if (m_nStartDay < 1 || m_nStartDay > DaysInMonth(m_nStartYear, m_nStartMonth))
        return 0;
    return 1;
}

int CConditionForm::ExpectedChannels() const
{
    if (m_model.model == MODEL_KV2) {
        static const int n[3] = {4, 2, 1};
        // A mode outside the table gives -1, which no number of ticks can equal, so CheckAndEncode
        // reports a contradiction when no mode button is chosen.
        return (m_nChannelMode >= 0 && m_nChannelMode < 3) ? n[m_nChannelMode] : -1;
    }
    static const int n[4] = {0, 4, 2, 1};
    if (m_nChannelMode == 0)
        return m_model.nAllChannels;
    return (m_nChannelMode > 0 && m_nChannelMode < 4) ? n[m_nChannelMode] : -1;
}

int CConditionForm::IntervalTooFast() const
{
    // An interval tick without a chosen entry has no code to write: too
    // fast in every mode.
    if (m_nInterval < 0 || m_nInterval >= INTERVAL_ENTRIES)
        return 1;
    // Fewer channels allow a shorter interval: mode 0 needs index 3 or higher, mode 1 index 2 and
    // mode 2 index 1. In mode 1, index 1 is refused and 2 accepted. KV2 refuses index 0 in every
    // mode, while the other models allow it in mode 3.
    if (m_model.model == MODEL_KV2)
        return m_nInterval == 0 || (m_nChannelMode == 0 && m_nInterval < 3) ||
               (m_nChannelMode == 1 && m_nInterval < 2);
    return (m_nChannelMode == 0 && m_nInterval < 3) || (m_nChannelMode == 1 && m_nInterval < 2) ||
           (m_nChannelMode == 2 && m_nInterval < 1);
}

int CConditionForm::OnOK()
{
    // The clock is read once, so the start time is compared with the same moment that is written
    // into the block.
    const QDateTime now = m_clock.Now();
    // After ACTION_ERASE or ACTION_NONE the fields are neither checked nor encoded, and the form
    // closes at once.
    if (m_nAction == ACTION_WRITE && !CheckAndEncode(now))
        return FORM_STAY;
    RememberStoredSet();
    return FORM_CLOSE;
}

int CConditionForm::CheckAndEncode(const QDateTime& now)
{
    const CConditionModel& m = m_model;
    const int bKv2 = m.model == MODEL_KV2;

    // Nothing is written to m_block until every check has passed, so a refusal leaves the block as
    // it was. A new check belongs above the first assignment to it.
    int nTicked = 0;
    for (int k = 0; k < 8; ++k)
        if (m.bHasBox[k] && m_bChannel[k])
            ++nTicked;
    if (nTicked != ExpectedChannels()) {
        m_ui.MessageBox(QStringLiteral("使用チャンネル数が矛盾しています。"));
        return 0;
    }
    // KV2 always writes an interval; the other models do so when it is ticked, and otherwise write
    // code 0x00 without a speed check.
    const int bInterval = bKv2 || m_bIntervalTick;
    if (bInterval && IntervalTooFast()) {
        m_ui.MessageBox(QStringLiteral("計測周期の指定が速すぎます。"));
        return 0;
    }
    if (m_bSync && m_nChannelMode > 0) {
        m_ui.MessageBox(U(m.pszSyncMessage));
        return 0;
    }
    if (m_bStartTick) {
        if (!ParseStartTime(m_strStart)) {
            m_ui.MessageBox(QStringLiteral("開始時間の指定が不正です。"));
            return 0;
        }
        const QDateTime start(QDate(m_nStartYear, m_nStartMonth, m_nStartDay),
                              QTime(m_nStartHour, m_nStartMinute, m_nStartSecond));
        if (!start.isValid()) {
            m_ui.MessageBox(QStringLiteral("開始時間の指定が不正です。"));
            return 0;
        }
        // Whole seconds are compared, and a start in the current second is refused too.
        if (start.toSecsSinceEpoch() <= now.toSecsSinceEpoch()) {
            m_ui.MessageBox(QStringLiteral("開始時間が現在時よりまえです。"));
            return 0;
        }
    }
    uint8_t byTrigger[2] = {0, 0};
    if (bKv2 && m_bTrigger) {
        int nValue = ParseFixedText(m_strTrigger, 1);
        if (nValue == FIXED_INVALID)
            nValue = 0;
        if (nValue > 7000 || nValue < -800) {
            m_ui.MessageBox(QStringLiteral("指定温度はー８０～７００℃の範囲です。"));
            return 0;
        }
        byTrigger[0] = uint8_t(nValue & 0xFF);
        // Bit 7 marks the trigger as set, bit 6 a falling temperature, and the value in tenths of
        // a degree fills the 14 bits below as two's complement. 100.0 rising is 1000 = 0x03E8 and
        // gives 0xE8, 0x83; falling it gives 0xE8, 0xC3. -80.0 rising is -800 and gives 0xE0,
        // 0xBC.
        byTrigger[1] = uint8_t(0x80 | (m_nTriggerDirection == 1 ? 0x40 : 0) | ((nValue >> 8) & 0x3F));
    }

    const int nMode = ComposeModeByte(0);
    const int nIntervalCode = bInterval ? IntervalCodeOf(m_nInterval) : 0x00;

    // A ticked channel whose list shows no entry has no sensor code to write.
    uint8_t byChannel[8];
    for (int k = 0; k < 8; ++k) {
        if (!m.bHasBox[k] || !m_bChannel[k]) {
            byChannel[k] = m.byUnticked[k];
        } else if (m.nListKind[k] == LIST_NONE) {
            byChannel[k] = CHANNEL_BYTE_NO_LIST;
        } else {
            const int nCode = ListEntryCode(m.nListKind[k], m_nSensor[k]);
            if (nCode < 0) {
                m_ui.MessageBox(Tr(QStringLiteral("%1のセンサーを選択して下さい。")).arg(ChannelBoxText(k + 1)));
                return 0;
            }
            byChannel[k] = uint8_t(nCode);
        }
    }

    // Conditions cannot be changed while the logger holds data; reset avoids this check because it
    // sets ACTION_ERASE and does not come through here.
    if (m_nUsedCount != 0) {
        m_ui.MessageBox(QStringLiteral("計測途中で動作条件は変更できません。"));
        return 0;
    }

    m_block[CB_DEVICE] = uint8_t(m_nDevice & 0xFF);
    m_block[CB_MODE] = uint8_t(nMode);
    m_block[CB_INTERVAL] = uint8_t(nIntervalCode);
    for (int k = 0; k < 8; ++k)
        m_block[CB_CHANNEL + k] = byChannel[k];
    // For the other models both trigger bytes keep what Open copied from the logger.
    if (bKv2) {
        m_block[CB_TRIGGER_LOW] = byTrigger[0];
        m_block[CB_TRIGGER_HIGH] = byTrigger[1];
    }
    uint8_t* pbyStart = m_block + CB_START_TIME;
    if (m_bStartTick) {
        // Seconds come first and the year last. The month is a plain number in the upper four
        // bits, not BCD: 2024,12,05,08,30,00 becomes 00 30 08 05 C0 24 in hex.
        pbyStart[0] = ToBcd(m_nStartSecond);
        pbyStart[1] = ToBcd(m_nStartMinute);
        pbyStart[2] = ToBcd(m_nStartHour);
        pbyStart[3] = ToBcd(m_nStartDay);
        pbyStart[4] = uint8_t(m_nStartMonth << 4);
        pbyStart[5] = YearByte(m_nStartYear);
    } else {
        for (int i = 0; i < 6; ++i)
            pbyStart[i] = 0;
    }
    EncodeTimeGroup(now, m_block + CB_CLOCK);
    return 1;
}

int CConditionForm::OnReset()
{
    // The question names the loss of data when there is some. Declining changes nothing; agreeing
    // closes the form without checking the fields, so contradictory values do not stop a reset.
    const QString strQuestion = m_nUsedCount != 0 ? QStringLiteral("計測データがあります。消去しますか？")
                                                  : QStringLiteral("動作条件を初期化します。");
    if (!m_ui.Question(strQuestion))
        return FORM_STAY;
    m_nAction = ACTION_ERASE;
    RememberStoredSet();
    return FORM_CLOSE;
}
