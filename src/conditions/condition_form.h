// CConditionForm: the operating-condition form of one logger model, without a
// window. The desktop's CConditionDlg is a thin shell over it; kvpc-cli and
// the tests use it directly. Everything model-specific comes from the model's
// CConditionModel row (conditions/condition_model.h).
//
// How a caller uses it:
//
//   const CConditionModel* pModel = ConditionModelOf(block[CB_MODEL]);
//   if (!pModel) ... no dialog serves this model code
//   CConditionForm form(*pModel, ui, clock);   // ui: CUiServices, clock: CTickClock (Now())
//   form.Open(block);          // bytes 0..49; reads the profile (auto-set mode,
//                              // "AutoCondition", a stored set in recall/automatic
//                              // mode); may ask the automatic mode's erase question
//   // In automatic mode (WantsAutoSetTimer()) the shell starts timer
//   // AUTOSET_TIMER_ID with AutoSetDelay() and calls OnOK() when it fires, or
//   // AutoSetTimerRefused() when it cannot have the timer.
//
//   // Set controls as the user would: each setter changes the field and runs
//   // the control's reaction (e.g. ticking a channel gives it the default entry):
//   form.SetChannelMode(1);            // button index: 0 all, 1 four, 2 two, 3 one (KV2: 0 four, 1 two, 2 one)
//   form.SetChannelTick(5, 1);         // channel 1..8 (only channels with a box)
//   form.SetSensor(5, 2);              // list index of the channel's list
//   form.SetIntervalTick(1); form.SetInterval(7);   // KV2: no tick, SetInterval only
//   form.SetStartTick(1); form.SetStartText("2032,02,29,10,00,00");
//   form.SetDevice(12); form.SetSync(1); form.SetSyncKind(0); form.SetSignal(1);
//   form.SetFrequency(1); form.SetTriggerTick(1); form.SetTriggerDirection(1);
//   form.SetTriggerText("-5.5"); form.SetStoredSet(1);   // 0 set 1, 1 set 2
//   The fields below are public and may also be read or set directly.
//
//   // Buttons:
//   form.OnRecall();   // "設定呼出": the picked set into the fields (or a message)
//   form.OnStore();    // "設定記憶": the fields into the picked set
//   int r = form.OnReset();   // "リセット": FORM_CLOSE when confirmed (m_nAction 2)
//   int r = form.OnOK();      // FORM_CLOSE: checks passed (or m_nAction was not 0);
//                             // FORM_STAY: a check failed, its message was shown
//
//   // After FORM_CLOSE: m_nAction 0 = send m_block bytes 4..31 (WriteConditions),
//   // 2 = erase the logger and open a new form on the block read again,
//   // -1 = do nothing.
//
// Messages and questions go through CUiServices only. Results are plain
// integers as the dialog base's: FORM_CLOSE / FORM_STAY for the buttons.
#pragma once

#include "conditions/auto_set.h"
#include "conditions/condition_model.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class CTickClock;
class CUiServices;

enum { FORM_STAY = 0, FORM_CLOSE = 1 };
// Control events of OnControl (the dialog base's CTL_ codes).
enum { CONTROL_CLICKED = 0, CONTROL_SELCHANGE = 2, CONTROL_KILLFOCUS = 3 };
enum { ACTION_WRITE = 0, ACTION_ERASE = 2, ACTION_NONE = -1 };

class CConditionForm {
public:
    CConditionForm(const CConditionModel& model, CUiServices& ui, CTickClock& clock);

    const CConditionModel& Model() const { return m_model; }

    // ---- opening ----
    // Copies bytes 0..49 of the block and shows it: memory text and used
    // count, sensors, mode, interval, device, frequency, sync, start time,
    // the KV2 trigger; then the auto-set mode's stored set and question.
    // Without a mode given the model's mode is read from the profile; the
    // command line opens manual whatever the profile says.
    void Open(const uint8_t* pbyBlock, std::optional<EAutoSetMode> autoSetMode = std::nullopt);
    bool WantsAutoSetTimer() const { return m_autoSetMode == EAutoSetMode::Automatic; }
    int AutoSetDelay() const { return m_model.nAutoSetDelay; }
    // The platform refused timer id 8: says so, and OK will do nothing.
    void AutoSetTimerRefused();

    // ---- controls (field and the control's reaction) ----
    void SetChannelMode(int nButton);
    void SetChannelTick(int ch, int bTick);  // reaction only when the tick changes
    void SetSensor(int ch, int nIndex);
    void SetIntervalTick(int bTick);
    void SetInterval(int nIndex);
    void SetStartTick(int bTick);
    void SetStartText(const QString& strText);  // and "focus lost": the start tick is set
    void SetDevice(int nDevice);
    void SetSync(int bSync);
    void SetSyncKind(int nKind);
    void SetSignal(int nSignal);
    void SetFrequency(int nFrequency);
    void SetStoredSet(int nSet);
    void SetTriggerTick(int bTick);
    void SetTriggerDirection(int nDirection);
    void SetTriggerText(const QString& strText);

    // ---- reactions, after the field changed (the shell calls these) ----
    void OnChannelClicked(int ch);
    void OnIntervalTickClicked();
    void OnIntervalChanged();
    void OnStartTickClicked();
    void OnStartTextLeft();
    void OnSyncClicked();
    void OnSyncKindClicked();
    void OnSignalClicked();
    void OnTriggerClicked();
    void OnTriggerDirectionClicked();
    // A click, list change or focus loss of the control nId (CTL_ codes of
    // the dialog base: 0 clicked, 2 list changed, 3 focus lost): runs the
    // reaction. FORM_CLOSE when the dialog must close with OK (reset).
    int OnControl(int nId, int nCode);

    // ---- buttons ----
    void OnRecall();
    void OnStore();
    int OnReset();
    int OnOK();

    // ---- stored sets ----
    // kind 0: the model's auto-set mode; kind 1: item 0 "AutoCondition",
    // 1 "Inter-", 2 "No-", 3 "SetCond-", 4 "StartF-", 5 "StartTe-",
    // 11..18 "CH1-" … "CH8-" of set 1 or 2, with its range and default.
    int ReadConditionSetting(int nKind, int nItem, int nSet) const;
    // Set m_nStoredSet + 1 into the fields; nothing when neither is picked.
    void LoadStoredSet();
    // The mode byte a stored set keeps ("SetCond-").
    int StoredModeByte() const;

    // ---- checks ----
    // Start-time text into m_nStart*: 1 a valid date and time, 0 not.
    int ParseStartTime(const QString& strText);

    // Texts of what the dialog shows.
    QString ModeText() const;          // the chosen channel-mode button, "" for none
    QString SensorText(int ch) const;  // the chosen list entry, "" for none
    QString IntervalText() const;      // the chosen interval entry, "" for none

    // ---- fields ----
    uint8_t m_block[CONDITION_BLOCK_COPY] = {};
    int m_nAction = ACTION_WRITE;
    int m_nStartYear = 0, m_nStartMonth = 0, m_nStartDay = 0;
    int m_nStartHour = 0, m_nStartMinute = 0, m_nStartSecond = 0;
    int m_nUsedCount = 0;
    EAutoSetMode m_autoSetMode = EAutoSetMode::Manual;
    int m_bChannel[8] = {};       // channels 1..8 at [0..7]
    int m_bIntervalTick = 0;
    int m_bStartTick = 0;
    int m_bSync = 0;
    int m_nSensor[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int m_nInterval = -1;
    QString m_strStart;
    QString m_strMemory;
    int m_nDevice = 0;
    int m_nChannelMode = -1;
    int m_nFrequency = -1;
    int m_nSyncKind = -1;
    int m_nSignal = -1;
    int m_nStoredSet = -1;
    int m_bTrigger = 0;           // KV2
    int m_nTriggerDirection = -1; // KV2
    QString m_strTrigger;         // KV2

private:
    // The mode byte of the fields; bSyncKindAlone: bits 2 and 3 also
    // without the sync tick (as a stored set keeps them).
    int ComposeModeByte(int bSyncKindAlone) const;
    void ResetFields();
    int ExpectedChannels() const;
    int IntervalTooFast() const;
    int CheckAndEncode(const QDateTime& now);
    void RememberStoredSet();
    QString NowText() const;
    QString SetKey(const char* pszStem, int nSet) const;

    const CConditionModel& m_model;
    CUiServices& m_ui;
    CTickClock& m_clock;
};
