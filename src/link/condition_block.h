// The logger's 256-byte condition block and the 16-byte time record: field
// positions, model codes, interval codes and time groups.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Byte offsets in the condition block.
enum {
    CB_ADDR_HIGH = 1,
    CB_ADDR_LOW = 2,
    CB_ADDR_MID = 3,
    CB_MODEL = 4,
    CB_DEVICE = 5,
    CB_MODE = 6,
    CB_INTERVAL = 7,
    CB_CHANNEL = 8,        // 8..15: channels 1..8
    CB_TRIGGER_LOW = 18,
    CB_TRIGGER_HIGH = 19,
    CB_START_TIME = 20,    // 20..25
    CB_CLOCK = 26,         // 26..31
    CB_START_RECORD = 32,  // 32..47
    CB_SIZE = 256,
};

// Byte offsets in a time record.
enum {
    TR_MODE = 2,
    TR_INTERVAL = 3,
    TR_TIME = 4,     // 4..9
    TR_STATUS = 10,
    TR_SIZE = 16,
};

// Mode byte bits.
enum {
    MODE_60HZ = 0x01,
    MODE_SYNC = 0x02,
    MODE_SYNC_TRIGGER = 0x04,
    MODE_SYNC_HIGH = 0x08,
    MODE_START_TIME = 0x10,
    MODE_INTERVAL = 0x20,
    MODE_CHANNELS_MASK = 0xC0,
};

enum { MODEL_LARGE_MEMORY = 0x20, CHANNEL_OFF = 0x80, INTERVAL_STREAM = 0x80 };

// Model codes (model byte AND 0x1F) and their names.
enum EModel { MODEL_NONE = 0, MODEL_KV7A, MODEL_KV7B, MODEL_KV7C, MODEL_KV5A, MODEL_KV5B,
              MODEL_KV5C, MODEL_KV2 };
EModel ModelOf(int nModelByte);
const char* ModelName(EModel model);  // "KV7A" …; "" for MODEL_NONE
// The model byte a logger of that model reports (small memory).
int ModelByteOf(EModel model);
// Model from its name ("KV7A", case-insensitive); MODEL_NONE when unknown.
EModel ModelFromName(const QString& strName);
int Is8ChannelFamily(int nModelByte);  // KV7A/B/C
int Is6ChannelFamily(int nModelByte);  // KV5A/B/C (not the KV2)
int IsKv2(int nModelByte);
int HasLargeMemory(int nModelByte);

// Channel-count mode of the mode byte: 0 all, 1 four, 2 two, 3 one channel;
// the KV2 reads 00 as four channels.
int ChannelCountMode(int nModelByte, int nModeByte);

// Period index 0..18 of an interval code: (code AND 3) + 15 below one second
// (bit 5), else code AND 0x0F.
int PeriodIndex(int nIntervalCode);
// Period of an index in milliseconds (125, 250, 500 for indexes 16..18).
int PeriodMilliseconds(int nIndex);
// "1s", "2min", "1/8s" … for messages.
QString PeriodName(int nIndex);

// Time groups: seconds, minutes, hours, day (BCD), month (high nibble), year
// (BCD, 0x80 and above = 19xx).
int BcdValue(uint8_t by);
uint8_t ToBcd(int n);
// Decodes a time group into local date and time. 0 on success, else the
// number of the first field that failed: 1 year (1950..2100), 2 month,
// 3 day (also a day the month does not have), 4 hour, 5 minute, 6 second.
int DecodeTimeGroup(const uint8_t* pbyGroup, QDateTime* pTime);
// Decodes a time group into seconds since the epoch (local time). 0 on
// success, else DecodeTimeGroup's field number; a time a time record cannot
// hold (signed 32-bit, so from 2038-01-19 on) is 1.
int TimeGroupSeconds(const uint8_t* pbyGroup, int64_t* pnSeconds);
// Encodes local date and time into a time group.
void EncodeTimeGroup(const QDateTime& time, uint8_t* pbyGroup);

// The KV2's trigger temperature (bytes 18..19).
struct CTriggerSetting {
    int bEnabled = 0;
    int bFalling = 0;
    int nTenths = 0;  // 0.1 °C, negative below zero
};
CTriggerSetting DecodeTrigger(uint8_t byLow, uint8_t byHigh);
void EncodeTrigger(const CTriggerSetting& trig, uint8_t* pbyLow, uint8_t* pbyHigh);

// Recording status of the start record (byte 10): bit 0 recording present;
// any of bits 0, 1, 3 = measurement data present.
int StartRecordInUse(const uint8_t* pbyRecord);

// Bytes the current recording occupies, from bytes 1..3 (byte 1 only with
// large memory).
uint32_t MemoryWriteAddress(const uint8_t* pbyBlock);

// A decoded view of a condition block, for printing and checks.
struct CConditionInfo {
    int nModelByte = 0;
    EModel model = MODEL_NONE;
    int bLargeMemory = 0;
    int nDevice = 0;
    int nMode = 0;
    int nIntervalCode = 0;
    int nPeriodIndex = 0;
    int bStreams = 0;
    int bChannelUsed[8] = {};
    int nSensorCode[8] = {};
    CTriggerSetting trigger;
    int bStartTimeSet = 0;
    int nStartTimeError = 0;
    QDateTime timeStart;
    int nClockError = 0;
    QDateTime timeClock;
    uint32_t dwAddress = 0;
    int bStartRecord = 0;     // byte 32 is 0x99
    int nRecordStatus = 0;    // byte 42
};
CConditionInfo DecodeConditionBlock(const uint8_t* pbyBlock);
