// The monitor conditions: what the live monitor samples at (interval), how
// wide one screen of its graph is (time axis), and the top and bottom of its
// temperature and voltage axes. CMonitorConditionForm holds the fields, lists,
// reactions and checks of the monitor condition dialog; the dialog shell, the
// command line and the tests use it. Its profile is section "VIZU-Set": keys
// ending "-0" hold the last start, "-1" and "-2" the two stored sets.
//
// Results: 1 done; 0 refused, with its message shown through the
// user-interface services.
#pragma once

#include "conditions/auto_set.h"

#include <QString>

class CUiServices;

enum { MONITOR_LIST_SIZE = 15 };

// The interval list: entry text and seconds, by index 0..14 (the logger's
// monitor interval code is index + 1).
QString MonitorIntervalText(int nIndex);
int MonitorIntervalSeconds(int nIndex);
// The time-axis list: entry text; points per screen for entries 0..1 (else
// 0); seconds per screen for entries 2..14 (else 0); the graph's time unit
// (0 points, 5 minutes, 4 hours, 3 days).
QString MonitorTimeAxisText(int nIndex);
int MonitorTimeAxisPoints(int nIndex);
int MonitorTimeAxisSeconds(int nIndex);
int MonitorTimeAxisUnit(int nIndex);

// What the monitor takes from a started form.
struct CMonitorConditions {
    int nIntervalChoice = 0;
    int nIntervalSeconds = 2;
    int nTimeAxisChoice = 0;
    int nTimeUnit = 0;
    int nScreenPoints = 250;
    int nScreenSpan = 500;
    int nTempTop = 12000;
    int nTempBottom = 0;
    int nVoltTop = 10000;
    int nVoltBottom = 0;
    int nTempDecimals = 1;
    int nVoltDecimals = 1;
};


class CMonitorConditionForm {
public:
    explicit CMonitorConditionForm(int nModelByte);

    // Profile reads of the dialog. Kind 0: the "RMON" mode of "AutoSet".
    // Kind 1: item 0 "AutoCondition", 1 "Y1UP", 2 "Y1DW", 3 "Y2UP", 4 "Y2DW",
    // 5 "XDISP", 6 "INTERVAL", 7 "KIOKU", of set 0, 1 or 2 (key ending "-0",
    // "-1", "-2"). A value outside its range, a missing key included, reads
    // as the key's default.
    static int ReadSetting(int nKind, int nItem, int nSet);

    // Opening: axes by model byte, the auto-set mode, the stored set or the
    // last start, the axis texts. The shell then asks for the auto-set timer
    // when IsAutomatic().
    void Open();
    // The same with the mode and the picked stored set given (the command
    // line: manual, or recall of the set it names).
    void OpenWith(EAutoSetMode autoSetMode, int nStoredSet);
    bool IsAutomatic() const { return m_autoSetMode == EAutoSetMode::Automatic; }
    // The auto-set timer was refused: says so and leaves the start to the user.
    void TimerRefused(CUiServices& ui);

    // "設定呼出", "設定記憶", "開始".
    int Recall(CUiServices& ui);
    void Store();
    int Start(CUiServices& ui);

    // Texts of the four axis limits (temperature top, bottom, voltage top,
    // bottom); an axis that is off keeps "------" whatever is set.
    enum { TEMP_TOP = 0, TEMP_BOTTOM = 1, VOLT_TOP = 2, VOLT_BOTTOM = 3 };
    QString AxisText(int nWhich) const { return m_strAxis[nWhich]; }
    void SetAxisText(int nWhich, const QString& strText);
    bool IsAxisOff(int nWhich) const { return nWhich < VOLT_TOP ? m_bTempAxisOff : m_bVoltAxisOff; }

    // The result of a successful start.
    CMonitorConditions Result() const;

    // ---- fields (declaration order of the dialog) ----
    int m_nTempTop = 12000;
    int m_nTempBottom = 0;
    int m_nVoltTop = 10000;
    int m_nVoltBottom = 0;
    int m_nTempDecimals = 1;
    int m_nVoltDecimals = 1;
    int m_nTimeUnit = 0;
    int m_nScreenPoints = 0;
    int m_nScreenSpan = 0;
    int m_nIntervalSeconds = 0;
    int m_nAction = 2;  // 2 from the caller, 0 after a successful start
    int m_nModelByte = 0;
    int m_nTimerId = 0;
    EAutoSetMode m_autoSetMode = EAutoSetMode::Manual;  // of the "RMON" key
    bool m_bTempAxisOff = false;
    bool m_bVoltAxisOff = false;
    int m_nIntervalChoice = 0;  // 0..14, -1 none
    int m_nTimeAxisChoice = 0;  // 0..14, -1 none
    int m_nStoredSet = -1;      // 0 "設定条件１", 1 "設定条件２", -1 none

private:
    void SetUpAxes();
    void LoadLastStart();
    void LoadStoredSet();
    void LoadSet(int nSet);
    void WriteAxisTexts();

    QString m_strAxis[4];
};
