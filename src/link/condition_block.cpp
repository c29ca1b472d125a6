/*
 * Turns the raw bytes of a condition block into a CConditionInfo, and converts single fields such
 * as models, periods, times and triggers. DecodeConditionBlock applies the other decoders at fixed
 * offsets. It receives no length, so the caller must supply a block that covers all of them. Bad
 * times do not stop the decoding but are reported as codes in the result.
 */
#include "link/condition_block.h"

EModel ModelOf(int nModelByte)
{
    // Only the low five bits select the model, so 0x2B counts as 0x0B. Bit 4 is not a plain
    // variant flag: 0x0B and 0x1B are the same model, but 0x0D and 0x1D are different ones.
    switch (nModelByte & 0x1F) {
    case 0x0A: return MODEL_KV7A;
    case 0x0B: case 0x1B: return MODEL_KV7B;
    case 0x0C: case 0x1C: return MODEL_KV7C;
    case 0x0D: return MODEL_KV5A;
    case 0x0E: case 0x1E: return MODEL_KV5B;
    case 0x0F: case 0x1F: return MODEL_KV5C;
    case 0x1D: return MODEL_KV2;
    default: return MODEL_NONE;
    }
}

const char* ModelName(EModel model)
{
    // The entries follow the order of EModel, as do the codes in ModelByteOf. A new model must be
    // added at the same position in both.
    static const char* const names[] = {"", "KV7A", "KV7B", "KV7C", "KV5A", "KV5B", "KV5C", "KV2"};
    int n = int(model);
    return (n >= 0 && n <= 7) ? names[n] : "";
}

// Gives one code per model, so a byte need not survive the round trip: 0x1B decodes to KV7B, which
// returns 0x0B.
int ModelByteOf(EModel model)
{
    static const int codes[] = {0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1D};
    int n = int(model);
    return (n >= 0 && n <= 7) ? codes[n] : 0;
}

EModel ModelFromName(const QString& strName)
{
    QString s = strName.trimmed().toUpper();
    for (int n = MODEL_KV7A; n <= MODEL_KV2; ++n)
        if (s == QLatin1String(ModelName(EModel(n))))
            return EModel(n);
    return MODEL_NONE;
}

int Is8ChannelFamily(int nModelByte)
{
    EModel m = ModelOf(nModelByte);
    return m == MODEL_KV7A || m == MODEL_KV7B || m == MODEL_KV7C;
}

int Is6ChannelFamily(int nModelByte)
{
    EModel m = ModelOf(nModelByte);
    return m == MODEL_KV5A || m == MODEL_KV5B || m == MODEL_KV5C;
}

int IsKv2(int nModelByte) { return (nModelByte & 0x1F) == 0x1D; }

int HasLargeMemory(int nModelByte) { return (nModelByte & MODEL_LARGE_MEMORY) ? 1 : 0; }

int ChannelCountMode(int nModelByte, int nModeByte)
{
    // The mode sits in the top two bits: 0xC0 gives 3. For a KV2, 0 is reported as 1.
    int n = (nModeByte >> 6) & 0x03;
    if (IsKv2(nModelByte) && n == 0)
        return 1;
    return n;
}

int PeriodIndex(int nIntervalCode)
{
    // Bit 5 selects the periods below one second at the end of the tables: 0x21 gives 1 + 15 = 16,
    // which is 125 ms. Either branch stays within 0 to 18.
    if (nIntervalCode & 0x20)
        return (nIntervalCode & 0x03) + 15;
    return nIntervalCode & 0x0F;
}

int PeriodMilliseconds(int nIndex)
{
    // Indexed like the names in PeriodName, so both tables must keep the same order.
    static const int ms[19] = {1000, 2000, 3000, 5000, 10000, 20000, 30000, 60000, 120000,
                               180000, 300000, 600000, 1200000, 1800000, 3600000, 7200000,
                               125, 250, 500};
    return (nIndex >= 0 && nIndex < 19) ? ms[nIndex] : 1000;
}

QString PeriodName(int nIndex)
{
    static const char* const names[19] = {"1s", "2s", "3s", "5s", "10s", "20s", "30s",
                                          "1min", "2min", "3min", "5min", "10min", "20min",
                                          "30min", "1h", "2h", "1/8s", "1/4s", "1/2s"};
    if (nIndex < 0 || nIndex > 18)
        return QStringLiteral("?");
    return QString::fromLatin1(names[nIndex]);
}

int BcdValue(uint8_t by) { return (by >> 4) * 10 + (by & 0x0F); }

uint8_t ToBcd(int n)
{
    // Brings any number into 0 to 99, negative ones included: 123 becomes 23 and -1 becomes 99.
    n = ((n % 100) + 100) % 100;
    return uint8_t(((n / 10) << 4) | (n % 10));
}

// Returns 0, or the number of the first field refused: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6
// second. *pTime is set only on success, and pTime may be null when only the check is wanted.
int DecodeTimeGroup(const uint8_t* pbyGroup, QDateTime* pTime)
{
    const uint8_t bySec = pbyGroup[0], byMin = pbyGroup[1], byHour = pbyGroup[2];
    const uint8_t byDay = pbyGroup[3], byMonth = pbyGroup[4], byYear = pbyGroup[5];
    // The two-digit year splits at 80: 0x99 is 1999 and 0x24 is 2024.
    int nYear = BcdValue(byYear) + (byYear >= 0x80 ? 1900 : 2000);
    if (nYear < 1950 || nYear > 2100)
        return 1;
    // The month is a plain number in the upper four bits, not BCD: 0xC0 is December.
    int nMonth = byMonth >> 4;
    if (nMonth < 1 || nMonth > 12)
        return 2;
    int nDay = BcdValue(byDay);
    if (nDay < 1 || nDay > 31)
        return 3;
    int nHour = BcdValue(byHour);
    if (nHour > 23)
        return 4;
    int nMinute = BcdValue(byMin);
    if (nMinute > 59)
        return 5;
    int nSecond = BcdValue(bySec);
    if (nSecond > 59)
        return 6;
    QDate date(nYear, nMonth, nDay);
    if (!date.isValid())
        return 3;  // 31 April and the like
    if (pTime)
        *pTime = QDateTime(date, QTime(nHour, nMinute, nSecond));
    return 0;
}

int TimeGroupSeconds(const uint8_t* pbyGroup, int64_t* pnSeconds)
{
    QDateTime time;
    const int nResult = DecodeTimeGroup(pbyGroup, &time);
    if (nResult != 0)
        return nResult;
    const int64_t nSecs = time.toSecsSinceEpoch();
    // The seconds must fit a signed 32-bit value, which ends in January 2038. A later year that
    // DecodeTimeGroup accepts is therefore refused here, with the code for the year.
    if (!time.isValid() || nSecs > INT32_MAX || nSecs < INT32_MIN)
        return 1;
    *pnSeconds = nSecs;
    return 0;
}

void EncodeTimeGroup(const QDateTime& time, uint8_t* pbyGroup)
{
    QDate d = time.date();
    QTime t = time.time();
    pbyGroup[0] = ToBcd(t.second());
    pbyGroup[1] = ToBcd(t.minute());
    pbyGroup[2] = ToBcd(t.hour());
    pbyGroup[3] = ToBcd(d.day());
    pbyGroup[4] = uint8_t(d.month() << 4);
    // The century is dropped, so only 1980 to 2079 come back unchanged through DecodeTimeGroup.
    pbyGroup[5] = ToBcd(d.year() >= 2000 ? d.year() - 2000 : d.year() - 1900);
}

CTriggerSetting DecodeTrigger(uint8_t byLow, uint8_t byHigh)
{
    CTriggerSetting trig;
    trig.bEnabled = (byHigh & 0x80) ? 1 : 0;
    trig.bFalling = (byHigh & 0x40) ? 1 : 0;
    int nValue = ((byHigh & 0x3F) << 8) | byLow;
    // The value has 14 bits, and those above 8000 stand for negatives: low 0x9C with high 0xBF
    // gives 0x3F9C = 16284, so -100 tenths, enabled and not falling.
    trig.nTenths = nValue > 8000 ? nValue - 16384 : nValue;
    return trig;
}

void EncodeTrigger(const CTriggerSetting& trig, uint8_t* pbyLow, uint8_t* pbyHigh)
{
    int nValue = trig.nTenths < 0 ? trig.nTenths + 16384 : trig.nTenths;
    // Keeps the value out of the two flag bits of the high byte.
    nValue &= 0x3FFF;
    *pbyLow = uint8_t(nValue & 0xFF);
    *pbyHigh = uint8_t((nValue >> 8) | (trig.bEnabled ? 0x80 : 0) | (trig.bFalling ? 0x40 : 0));
}

int StartRecordInUse(const uint8_t* pbyRecord)
{
    return (pbyRecord[TR_STATUS] & 0x0B) ? 1 : 0;
}

uint32_t MemoryWriteAddress(const uint8_t* pbyBlock)
{
    uint32_t dw = (uint32_t(pbyBlock[CB_ADDR_MID]) << 8) | pbyBlock[CB_ADDR_LOW];
    // The high byte counts only for models with large memory; otherwise the address stays within
    // 16 bits. Low 0x34, mid 0x12 and high 0x01 give 0x11234 or 0x1234.
    if (HasLargeMemory(pbyBlock[CB_MODEL]))
        dw |= uint32_t(pbyBlock[CB_ADDR_HIGH]) << 16;
    return dw;
}

CConditionInfo DecodeConditionBlock(const uint8_t* pbyBlock)
{
    CConditionInfo info;
    info.nModelByte = pbyBlock[CB_MODEL];
    info.model = ModelOf(info.nModelByte);
    info.bLargeMemory = HasLargeMemory(info.nModelByte);
    info.nDevice = pbyBlock[CB_DEVICE];
    info.nMode = pbyBlock[CB_MODE];
    info.nIntervalCode = pbyBlock[CB_INTERVAL];
    info.nPeriodIndex = PeriodIndex(info.nIntervalCode);
    info.bStreams = (info.nIntervalCode & INTERVAL_STREAM) ? 1 : 0;
    // Channels count from 0 here. The sensor code is filled in even for a channel that is switched
    // off.
    for (int ch = 0; ch < 8; ++ch) {
        uint8_t by = pbyBlock[CB_CHANNEL + ch];
        info.bChannelUsed[ch] = (by & CHANNEL_OFF) ? 0 : 1;
        info.nSensorCode[ch] = by & 0x7F;
    }
    info.trigger = DecodeTrigger(pbyBlock[CB_TRIGGER_LOW], pbyBlock[CB_TRIGGER_HIGH]);
    info.bStartTimeSet = (info.nMode & MODE_START_TIME) ? 1 : 0;
    // The start time is decoded only when the mode byte says one is set, so leftover bytes there
    // cannot raise an error.
    if (info.bStartTimeSet)
        info.nStartTimeError = DecodeTimeGroup(pbyBlock + CB_START_TIME, &info.timeStart);
    info.nClockError = DecodeTimeGroup(pbyBlock + CB_CLOCK, &info.timeClock);
    info.dwAddress = MemoryWriteAddress(pbyBlock);
    info.bStartRecord = pbyBlock[CB_START_RECORD] == 0x99;
    // The start record lies inside the block, so its status offset is added to the record's own.
    info.nRecordStatus = pbyBlock[int(CB_START_RECORD) + int(TR_STATUS)];
    return info;
}
