// What the seven condition forms differ in, as data: one CConditionModel row
// per logger model (template, title, channels and their lists, channel-mode
// buttons, memory rules, auto-set delay, fixed channel bytes, stored-set key
// ranges and the control ids of the model's dialog), and the lists the
// dialogs show with the codes they stand for.
//
// Texts are UTF-8 (const char*); QString::fromUtf8 turns them into what the
// dialogs and the command line show.
#pragma once

#include "link/condition_block.h"

#include <QString>
#include <cstdint>

// The sensor list a channel shows.
enum EChannelList { LIST_NONE = 0, LIST_PROBE, LIST_THERMOCOUPLE, LIST_VOLTAGE };

enum {
    INTERVAL_ENTRIES = 19,
    INTERVAL_ONE_SECOND = 3,   // "　　１ 秒", the entry an interval tick starts with
    CONDITION_BLOCK_COPY = 50, // the dialogs work on bytes 0..49 of the block
    AUTOSET_TIMER_ID = 8,
};

// Control ids of one model's dialog; 0 where the model has no such control.
struct CConditionIds {
    int nMode[4];         // channel-mode radios, template order
    int nChannel[8];      // check boxes of channels 1..8
    int nSensor[8];       // sensor lists of channels 1..8
    int nSync;            // "外部同期計測"
    int nSyncKind[2];     // "レベル同期", "トリガー"
    int nSignal[2];       // "信号Ｌ(↓)", "信号Ｈ(↑)" (the group in this order)
    int nDevice;
    int nIntervalTick;
    int nInterval;
    int nStartTick;
    int nStartText;
    int nMemory;
    int nStoredSet[2];    // "設定条件１", "設定条件２"
    int nFrequency[2];    // "50Hz", "60Hz"
    int nRecall;          // "設定呼出"
    int nStore;           // "設定記憶"
    int nReset;           // "リセット"
    int nTrigger;         // KV2 "温度トリガー指定"
    int nTriggerDir[2];   // KV2 "温度の上昇で開始", "温度の下降で開始"
    int nTriggerText;     // KV2 trigger temperature
};

struct CConditionModel {
    EModel model;
    const char* pszName;         // "KV7A": the "AutoSet" key and the profile section's stem
    int nTemplate;               // dialog template number
    const char* pszTitle;
    const char* pszSection;      // stored sets, "KV7A-Set"
    int nListKind[8];            // EChannelList of channels 1..8 (no box: LIST_NONE)
    int bHasBox[8];              // channels 1..8 that have a check box
    int nModeButtons;            // 4, the KV2 3
    const char* pszModeText[4];
    int nAllChannels;            // channels of the all-channel mode
    const char* pszSyncMessage;  // external sync outside all-channel mode
    int bIntervalTick;           // 0: an interval is always set (KV2)
    int bFrequency;              // 50/60 Hz radios
    int bTrigger;                // temperature-triggered start (KV2)
    int nAddressDivisor;         // bytes per memory count: 16, the KV2 8
    int bLargeCapacity;          // capacity 32767 with large memory (not the KV2)
    int bFullAt7FFF0;            // large address 0x7FFF0 means full too
    int nAutoSetDelay;           // ms before the automatic mode presses OK
    int bStartOnManualRecall;    // a recalled set's start time also in manual mode
    int nDefaultEntry[8];        // list entry a newly ticked channel gets
    uint8_t byUnticked[8];       // channel byte of an unticked or uncontrolled channel
    int nKeyMin[8], nKeyMax[8], nKeyDefault[8];  // "CH1-1" … ranges and defaults
    int nIntervalDefault;        // "Inter-1" default
    CConditionIds ids;
};

// Byte written for a ticked channel without a sensor list.
enum { CHANNEL_BYTE_NO_LIST = 0x08 };

// The row for a model byte (model code = byte AND 0x1F); nullptr when no
// dialog serves that code.
const CConditionModel* ConditionModelOf(int nModelByte);
const CConditionModel* ConditionModelFor(EModel model);
// All seven rows, in the order KV2, KV5A, KV5B, KV5C, KV7A, KV7B, KV7C.
const CConditionModel* ConditionModels(int* pnCount);

// ---- lists ----
// Interval list: 19 entries; the KV2 shows " " at index 0.
QString IntervalEntryText(const CConditionModel& model, int nIndex);
// Interval code OK writes for an entry (0x3D.. below one second, 0x10.. from one second).
int IntervalCodeOf(int nIndex);
// Entry of an interval code read from a block.
int IntervalIndexOf(int nCode);

// Sensor lists: entry count, entry text, the sensor code of an entry, and the
// entry a channel byte's sensor code reads back as (-1: none).
int ListEntryCount(int nListKind);
QString ListEntryText(int nListKind, int nIndex);
int ListEntryCode(int nListKind, int nIndex);
int ListIndexOfCode(int nListKind, int nSensorCode);

// Check-box text of a channel: "1ﾁｬﾝﾈﾙ" …
QString ChannelBoxText(int ch);
