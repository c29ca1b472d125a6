/*
 * Offers the choices for a live monitor run and turns them into checked numbers. Opening a form
 * first sets decimals and default limits from the model byte, then overlays a stored set or the
 * last start, and last formats the limits as texts. From there the texts are what the user edits,
 * while the numeric limits stay as loaded until a start parses and checks them. Storing and
 * starting write to the same profile section under different set numbers, and the result is a
 * plain copy of the members after a successful start.
 */
#include "conditions/monitor_conditions.h"

#include "conditions/auto_set.h"
#include "platform/settings.h"
#include "platform/ui_services.h"
#include "store/value_format.h"

namespace {

struct CListEntry {
    const char* pszText;
    int nValue;
};

const CListEntry kIntervals[MONITOR_LIST_SIZE] = {
    {"　　２ 秒", 2},    {"　　３ 秒", 3},    {"　　５ 秒", 5},     {"　１０ 秒", 10},
    {"　２０ 秒", 20},   {"　３０ 秒", 30},   {"　　１ 分", 60},    {"　　２ 分", 120},
    {"　　３ 分", 180},  {"　　５ 分", 300},  {"　１０ 分", 600},   {"　２０ 分", 1200},
    {"　３０ 分", 1800}, {"　 １時間", 3600}, {"　 ２時間", 7200},
};

// Entries 0..1 count points, the others seconds.
const CListEntry kTimeAxes[MONITOR_LIST_SIZE] = {
    {"２５０ポイント", 250}, {"５００ポイント", 500}, {"　　１ 分", 60},
    {"　　２ 分", 120},      {"　　５ 分", 300},      {"　１０ 分", 600},
    {"　３０ 分", 1800},     {"　　１ 時間", 3600},   {"　　３ 時間", 10800},
    {"　　６ 時間", 21600},  {"　１２ 時間", 43200},  {"　　１ 日", 86400},
    {"　　２ 日", 172800},   {"　　５ 日", 432000},   {"　１０ 日", 864000},
};

// Guards the table reads. An index of -1 is a regular value here, meaning no choice, so callers
// must expect it.
int InList(int nIndex) { return nIndex >= 0 && nIndex < MONITOR_LIST_SIZE; }

const QString kSection = QStringLiteral("VIZU-Set");
const QString kOffText = QStringLiteral("------");

// Keys of ReadSetting kind 1 by item, with range and default.
struct CSettingKey {
    const char* pszKey;
    // Limits are raw integers without a decimal point; the decimals of the model decide what they
    // mean, so 12000 with one decimal is 1200.0.
    int nMin, nMax, nDefault;
};
// Rows are indexed by the ITEM_ values below, so both must keep the same order. XDISP and INTERVAL
// admit -1 for no choice.
const CSettingKey kKeys[8] = {
    {"AutoCondition", 0, 2, 0}, {"Y1UP", -3000, 23200, 12000}, {"Y1DW", -3000, 23200, 0},
    {"Y2UP", 0, 12000, 10000},  {"Y2DW", 0, 12000, 0},         {"XDISP", -1, 14, 4},
    {"INTERVAL", -1, 14, 0},    {"KIOKU", 0, 63, 0},
};
// ReadSetting uses ITEM_KIOKU as its upper bound; an item added after it needs that bound moved
// and kKeys enlarged.
enum { ITEM_AUTO = 0, ITEM_Y1UP, ITEM_Y1DW, ITEM_Y2UP, ITEM_Y2DW, ITEM_XDISP, ITEM_INTERVAL, ITEM_KIOKU };

// AutoCondition exists once for all sets and gets no ending; ITEM_Y1UP of set 2 gives "Y1UP-2".
QString KeyOf(int nItem, int nSet)
{
    QString strKey = QString::fromLatin1(kKeys[nItem].pszKey);
    if (nItem != ITEM_AUTO)
        strKey += QStringLiteral("-%1").arg(nSet);
    return strKey;
}

void WriteSetting(int nItem, int nSet, int nValue)
{
    CSettings::WriteProfileInt(kSection, KeyOf(nItem, nSet), nValue);
}

}  // namespace

QString MonitorIntervalText(int nIndex)
{
    return InList(nIndex) ? QString::fromUtf8(kIntervals[nIndex].pszText) : QString();
}

// Gives 0 outside the list. Start divides by this value, so it checks the index first.
int MonitorIntervalSeconds(int nIndex) { return InList(nIndex) ? kIntervals[nIndex].nValue : 0; }

QString MonitorTimeAxisText(int nIndex)
{
    return InList(nIndex) ? QString::fromUtf8(kTimeAxes[nIndex].pszText) : QString();
}

int MonitorTimeAxisPoints(int nIndex) { return nIndex == 0 || nIndex == 1 ? kTimeAxes[nIndex].nValue : 0; }

int MonitorTimeAxisSeconds(int nIndex) { return nIndex >= 2 && InList(nIndex) ? kTimeAxes[nIndex].nValue : 0; }

// Splits by index without a range check: 2..6 (1 to 30 minutes) give 5, 7..10 (1 to 12 hours) give
// 4, and later ones 3. An index of -1 gives 0 like the point entries, so Start tests the choice
// beforehand.
int MonitorTimeAxisUnit(int nIndex)
{
    if (nIndex <= 1)
        return 0;
    if (nIndex <= 6)
        return 5;
    if (nIndex <= 10)
        return 4;
    return 3;
}

CMonitorConditionForm::CMonitorConditionForm(int nModelByte) : m_nModelByte(nModelByte)
{
    for (QString& s : m_strAxis)
        s = QString();
}

int CMonitorConditionForm::ReadSetting(int nKind, int nItem, int nSet)
{
    // Item and set play no part for kind 0; any other kind is read as kind 1.
    if (nKind == 0)
        return int(CAutoSetKeys::ReadMode(QStringLiteral("RMON")));
    if (nItem < 0 || nItem > ITEM_KIOKU || nSet < 0 || nSet > 2)
        return 0;
    const CSettingKey& k = kKeys[nItem];
    return CSettings::GetProfileInt(kSection, KeyOf(nItem, nSet), k.nDefault, k.nMin, k.nMax);
}

// Derives everything from the low four bits, with bit 0x10 changing only the voltage axis. For
// 0x1B the voltage has no decimals and a top of 5000, and the temperature two decimals and 6000,
// thus 60.00; for 0x0B the voltage becomes 10000 with one decimal, 1000.0.
void CMonitorConditionForm::SetUpAxes()
{
    const int m = m_nModelByte & 0x0F;
    const int b4 = (m_nModelByte & 0x10) != 0;
    if (b4 && (m == 0xB || m == 0xC || m == 0xE || m == 0xF)) {
        m_nVoltDecimals = 0;
        m_nVoltTop = 5000;
    } else {
        m_nVoltDecimals = 1;
        m_nVoltTop = 10000;
    }
    if (m == 0xA || m == 0xB) {
        m_nTempDecimals = 2;
        m_nTempTop = 6000;
    } else {
        m_nTempDecimals = 1;
        m_nTempTop = m == 0xF ? 700 : 12000;
    }
    // An axis that is off still has its decimals and limits set above, because Result hands them
    // out regardless.
    m_bVoltAxisOff = m == 0xA || m == 0xD;
    m_bTempAxisOff = m == 0xC;
    m_nTempBottom = m_nVoltBottom = 0;
    m_nIntervalChoice = m_nTimeAxisChoice = 0;
}

void CMonitorConditionForm::Open()
{
    // The profile holds 0 for none and 1 or 2 for a set; subtracting 1 gives the -1..1 of
    // m_nStoredSet.
    OpenWith(AutoSetModeOf(ReadSetting(0, 0, 0)), ReadSetting(1, ITEM_AUTO, 0) - 1);
}

void CMonitorConditionForm::OpenWith(EAutoSetMode autoSetMode, int nStoredSet)
{
    // Must come first: loading skips the axes marked off here, and whatever is not loaded keeps
    // these defaults.
    SetUpAxes();
    m_autoSetMode = autoSetMode;
    m_nStoredSet = nStoredSet;
    if (m_autoSetMode == EAutoSetMode::Recall || m_autoSetMode == EAutoSetMode::Automatic)
        LoadStoredSet();
    else
        LoadLastStart();
    WriteAxisTexts();
}

void CMonitorConditionForm::TimerRefused(CUiServices& ui)
{
    ui.MessageBox(QStringLiteral("タイマーが動作せず自動設定できません。"));
    m_nAction = 2;
}

// Set 0 is the last start, 1 and 2 the stored sets. Limits of an axis that is off are left alone.
void CMonitorConditionForm::LoadSet(int nSet)
{
    if (!m_bTempAxisOff) {
        m_nTempTop = ReadSetting(1, ITEM_Y1UP, nSet);
        m_nTempBottom = ReadSetting(1, ITEM_Y1DW, nSet);
    }
    if (!m_bVoltAxisOff) {
        m_nVoltTop = ReadSetting(1, ITEM_Y2UP, nSet);
        m_nVoltBottom = ReadSetting(1, ITEM_Y2DW, nSet);
    }
    m_nTimeAxisChoice = ReadSetting(1, ITEM_XDISP, nSet);
    m_nIntervalChoice = ReadSetting(1, ITEM_INTERVAL, nSet);
}

void CMonitorConditionForm::LoadLastStart()
{
    // The last start counts only for a logger of the same model byte.
    if (ReadSetting(1, ITEM_KIOKU, 0) != m_nModelByte)
        return;
    LoadSet(0);
}

void CMonitorConditionForm::LoadStoredSet()
{
    // The stored sets are shared by all models: their raw limits are read
    // with the decimals of the model at hand.
    const int n = m_nStoredSet + 1;
    // Without a picked set n is 0, which would name the last start's keys; then nothing is loaded.
    if (n == 1 || n == 2)
        LoadSet(n);
}

// Overwrites whatever was typed, so it runs only after the numeric limits have been loaded or
// committed.
void CMonitorConditionForm::WriteAxisTexts()
{
    m_strAxis[TEMP_TOP] = m_bTempAxisOff ? kOffText : FixedText(m_nTempTop, m_nTempDecimals);
    m_strAxis[TEMP_BOTTOM] = m_bTempAxisOff ? kOffText : FixedText(m_nTempBottom, m_nTempDecimals);
    m_strAxis[VOLT_TOP] = m_bVoltAxisOff ? kOffText : FixedText(m_nVoltTop, m_nVoltDecimals);
    m_strAxis[VOLT_BOTTOM] = m_bVoltAxisOff ? kOffText : FixedText(m_nVoltBottom, m_nVoltDecimals);
}

// Keeps the text unparsed; the numeric limits do not change here. Ignoring an axis that is off
// lets the dialog pass all four texts back without a test of its own.
void CMonitorConditionForm::SetAxisText(int nWhich, const QString& strText)
{
    if (nWhich < 0 || nWhich > 3 || IsAxisOff(nWhich))
        return;
    m_strAxis[nWhich] = strText;
}

int CMonitorConditionForm::Recall(CUiServices& ui)
{
    if (m_nStoredSet != 0 && m_nStoredSet != 1) {
        ui.MessageBox(QStringLiteral("設定条件１または設定条件２を指定して下さい。"));
        return 0;
    }
    LoadStoredSet();
    WriteAxisTexts();
    return 1;
}

// Saves the current texts, not the numeric limits, which may still be those loaded earlier.
void CMonitorConditionForm::Store()
{
    WriteSetting(ITEM_AUTO, 0, m_nStoredSet + 1);
    // Set index 1 goes to the keys ending "-2", anything else to "-1".
    const int n = m_nStoredSet == 1 ? 2 : 1;
    // The stored sets are shared between models, so the limits of an axis this model lacks stay as
    // another model left them.
    if (!m_bTempAxisOff) {
        WriteSetting(ITEM_Y1UP, n, ParseFixedText(m_strAxis[TEMP_TOP], m_nTempDecimals));
        WriteSetting(ITEM_Y1DW, n, ParseFixedText(m_strAxis[TEMP_BOTTOM], m_nTempDecimals));
    }
    if (!m_bVoltAxisOff) {
        WriteSetting(ITEM_Y2UP, n, ParseFixedText(m_strAxis[VOLT_TOP], m_nVoltDecimals));
        WriteSetting(ITEM_Y2DW, n, ParseFixedText(m_strAxis[VOLT_BOTTOM], m_nVoltDecimals));
    }
    WriteSetting(ITEM_XDISP, n, m_nTimeAxisChoice);
    WriteSetting(ITEM_INTERVAL, n, m_nIntervalChoice);
}

// Checks the choices, then the screen width, then the limits. The interval and screen members are
// already set when a later check refuses, but the limits, m_nAction and the profile change only
// once all checks have passed.
int CMonitorConditionForm::Start(CUiServices& ui)
{
    // A choice of -1 (possible from a stored set) has no entry to start with.
    if (!InList(m_nIntervalChoice)) {
        ui.MessageBox(QStringLiteral("計測周期を選択して下さい。"));
        return 0;
    }
    if (!InList(m_nTimeAxisChoice)) {
        ui.MessageBox(QStringLiteral("横軸(時間)を選択して下さい。"));
        return 0;
    }
    const int s = MonitorIntervalSeconds(m_nIntervalChoice);
    m_nIntervalSeconds = s;
    m_nTimeUnit = MonitorTimeAxisUnit(m_nTimeAxisChoice);
    if (m_nTimeUnit == 0) {
        m_nScreenPoints = MonitorTimeAxisPoints(m_nTimeAxisChoice);
        // Entries 0 and 1 fix the number of points, so the span follows: 250 points at 2 seconds
        // make 500 seconds.
        m_nScreenSpan = s * m_nScreenPoints;
    } else {
        m_nScreenSpan = MonitorTimeAxisSeconds(m_nTimeAxisChoice);
        // Rounds up so that a partial interval counts as a point: 300 seconds at 120 give (300 +
        // 119) / 120 = 3.
        m_nScreenPoints = (m_nScreenSpan + s - 1) / s;
    }
    // One screen must span at least five intervals: 60 seconds at 10 pass (50), at 20 they are
    // refused (100).
    if (5 * s > m_nScreenSpan) {
        ui.MessageBox(QStringLiteral("１画面に表示するデータが少なすぎます。"));
        return 0;
    }
    int nTempTop = m_nTempTop, nTempBottom = m_nTempBottom;
    int nVoltTop = m_nVoltTop, nVoltBottom = m_nVoltBottom;
    // The text of an axis that is off is "------" and no number, so its limits are taken from the
    // members instead.
    if (!m_bTempAxisOff) {
        nTempTop = ParseFixedText(m_strAxis[TEMP_TOP], m_nTempDecimals);
        nTempBottom = ParseFixedText(m_strAxis[TEMP_BOTTOM], m_nTempDecimals);
    }
    if (!m_bVoltAxisOff) {
        nVoltTop = ParseFixedText(m_strAxis[VOLT_TOP], m_nVoltDecimals);
        nVoltBottom = ParseFixedText(m_strAxis[VOLT_BOTTOM], m_nVoltDecimals);
    }
    // A text that is not a number is no limit: the range counts as wrong.
    auto bad = [](int nTop, int nBottom) {
        // Equal limits are refused too, as they would leave an axis without height.
        return nTop == FIXED_INVALID || nBottom == FIXED_INVALID || nTop <= nBottom;
    };
    if (!m_bTempAxisOff && bad(nTempTop, nTempBottom)) {
        ui.MessageBox(QStringLiteral("温度の範囲指定が正しくありません。"));
        return 0;
    }
    if (!m_bVoltAxisOff && bad(nVoltTop, nVoltBottom)) {
        ui.MessageBox(QStringLiteral("電圧の範囲指定が正しくありません。"));
        return 0;
    }
    m_nTempTop = nTempTop;
    m_nTempBottom = nTempBottom;
    m_nVoltTop = nVoltTop;
    m_nVoltBottom = nVoltBottom;
    m_nAction = 0;

    // Written under set 0, so the stored sets keep their values; only AutoCondition, common to all
    // sets, remembers which one was picked.
    WriteSetting(ITEM_AUTO, 0, m_nStoredSet + 1);
    if (!m_bTempAxisOff) {
        WriteSetting(ITEM_Y1UP, 0, m_nTempTop);
        WriteSetting(ITEM_Y1DW, 0, m_nTempBottom);
    }
    if (!m_bVoltAxisOff) {
        WriteSetting(ITEM_Y2UP, 0, m_nVoltTop);
        WriteSetting(ITEM_Y2DW, 0, m_nVoltBottom);
    }
    WriteSetting(ITEM_XDISP, 0, m_nTimeAxisChoice);
    WriteSetting(ITEM_INTERVAL, 0, m_nIntervalChoice);
    // LoadLastStart compares this with its own model byte before it takes the values above.
    WriteSetting(ITEM_KIOKU, 0, m_nModelByte);
    WriteAxisTexts();
    return 1;
}

// Meaningful only after Start returned 1; before that the screen members are zero or come from a
// refused attempt.
CMonitorConditions CMonitorConditionForm::Result() const
{
    CMonitorConditions c;
    c.nIntervalChoice = m_nIntervalChoice;
    c.nIntervalSeconds = m_nIntervalSeconds;
    c.nTimeAxisChoice = m_nTimeAxisChoice;
    c.nTimeUnit = m_nTimeUnit;
    c.nScreenPoints = m_nScreenPoints;
    c.nScreenSpan = m_nScreenSpan;
    c.nTempTop = m_nTempTop;
    c.nTempBottom = m_nTempBottom;
    c.nVoltTop = m_nVoltTop;
    c.nVoltBottom = m_nVoltBottom;
    c.nTempDecimals = m_nTempDecimals;
    c.nVoltDecimals = m_nVoltDecimals;
    return c;
}
