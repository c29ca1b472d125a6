/*
 * Keeps one data set in step between its member files and memory. Opening reads the time file's
 * header, then those of the stored channels, takes the record counts from the file sizes and fills
 * the 256-record windows; the write operations carry windows and fields back to the files. One
 * working header and one 256-byte image serve all members, so building or applying one member's
 * header replaces what the previous member left there. Window transfers depend on the window
 * start, the window end and the channel flags being set first. Operations that write a member tell
 * the block summary before they touch the file.
 */
#include "store/document.h"

#include "link/condition_block.h"
#include "store/set_journal.h"
#include "store/set_writer.h"
#include "store/value_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Record counts are kept below 2^31 so that no caller's int arithmetic on
// them can overflow.
uint32_t RecordsOfSize(int64_t nFileSize, int nRecordSize)
{
    // Without this test a file shorter than its header would give a negative size, which the
    // conversion to unsigned would turn into a huge count.
    if (nFileSize <= SET_HEADER_SIZE)
        return 0;
    // The division drops a partial record at the end: a time file of 1283 bytes gives 1027 / 4 =
    // 256 records and ignores the last 3 bytes.
    int64_t n = (nFileSize - SET_HEADER_SIZE) / nRecordSize;
    return uint32_t(std::min<int64_t>(n, 0x7FFFFFFF));
}

// The start is widened to 64 bits before the multiplication, so a high record number cannot wrap.
// Record 1,000,000 of the time file lies at 256 + 4,000,000 = 4,000,256.
int64_t WindowOffset(uint32_t nStart, int i)
{
    return SET_HEADER_SIZE + int64_t(nStart) * RecordSize(i);
}

}  // namespace

CKVPCDoc::CKVPCDoc()
{
    for (int i = 0; i < SET_FILES; ++i) {
        m_nDecimals[i] = 1;
        m_nChannelUsed[i] = 0;
        m_bExtremeSeen[i] = 0;
        m_nHeaderMax[i] = 0;
        m_nHeaderMin[i] = 0;
        m_nSensorCode[i] = 0;
        m_nWindowRead[i] = SET_WINDOW;
    }
    // The extremes and units have ten entries, one more than the per-file tables above, hence the
    // second loop.
    for (int i = 0; i < 10; ++i) {
        m_nMaxRaw[i] = m_nMaxRawShown[i] = 0;
        m_nMinRaw[i] = m_nMinRawShown[i] = 0;
        m_szUnit[i][0] = m_szUnit[i][1] = ' ';
    }
    memset(m_timeWindow, 0, sizeof m_timeWindow);
    memset(m_sampleWindow, 0, sizeof m_sampleWindow);
    // The base class has already given the fields their defaults; packing them here makes the
    // image agree with them from the start.
    PackHeader(*this, m_byHeader);
}

// ---- opening a set ----

int CKVPCDoc::OnOpenDocument(const QString& strPath)
{
    // A replacement of the set cut short (a kill) is carried through first,
    // so the set opens as the old one or the new one, never a mix.
    CompleteSetJournal(strPath);
    // The path itself must open as a file; otherwise nothing changes.
    int64_t nSize = 0;
    m_nOpenFault = OPEN_FAULT_NONE;
    if (ReadFileAt(strPath, 0, nullptr, 0, nullptr, &nSize) != FILE_OK)
        return 0;
    // A time file whose header no logger or this program could have written
    // is some other file: refused, nothing changes.
    uint8_t byHeader[SET_HEADER_SIZE];
    int nRead = 0;
    // The free MemberPath is used because m_strFileName still names the set open before. A time
    // file that is missing or shorter than a header is not refused here: the open goes on, ends
    // with no records and state None, and still returns 1.
    if (ReadFileAt(::MemberPath(strPath, 0), 0, byHeader, SET_HEADER_SIZE, &nRead, nullptr) == FILE_OK &&
        nRead == SET_HEADER_SIZE && !IsDataSetHeader(byHeader)) {
        m_nOpenFault = OPEN_FAULT_NOT_A_SET;
        return 0;
    }

    // From here on the previous set is given up. The path must be in place first, as LoadHeader
    // and LoadWindow derive the member paths from it.
    m_strFileName = strPath;
    m_summary.Reset();
    for (int ch = 1; ch <= 8; ++ch)
        ResetChannelFields(ch);

    // Each LoadHeader call overwrites m_nRecordCount with its own file's count, so the minimum is
    // gathered in a local. A time file of 1000 records with channels of 1000 and 990 gives 990.
    uint32_t nCount = 0;
    if (LoadHeader(0) == 1) {
        nCount = m_nRecordCount;
        for (int ch = 1; ch <= 8; ++ch) {
            if (m_nChannelUsed[ch] != 1)
                continue;
            // A channel whose file is missing, unreadable or empty is not part
            // of what can be shown: it is treated as not stored, so that no
            // window shows samples of an earlier set.
            if (LoadHeader(ch) != 1) {
                m_nChannelUsed[ch] = 0;
                ResetChannelFields(ch);
                continue;
            }
            // Files of different lengths: the set reaches as far as all of
            // its files do.
            nCount = std::min(nCount, m_nRecordCount);
        }
    } else {
        for (int ch = 1; ch <= 8; ++ch)
            m_nChannelUsed[ch] = 0;
    }
    // Count and window end are set before the loads below, because WindowCount limits each
    // transfer by them. ApplyHeader had set the end to the time file's count, which may be larger
    // than the common one.
    m_nRecordCount = nCount;
    m_nWindowEnd = nCount;
    m_nWindowStart = 0;
    m_nTopRecord = 0;
    for (int i = 0; i < SET_FILES; ++i) {
        m_nWindowRead[i] = SET_WINDOW;
        LoadWindow(i);
    }
    SetDataState(nCount > 0 ? EDataState::Loaded : EDataState::None);
    UpdateAllViews();
    return 1;
}

// OnOpenDocument has already stored the path; SetPathName is called for its hook, which therefore
// hears only of sets that did open.
int CKVPCDoc::OpenDocumentFile(const QString& strPath)
{
    int nResult = OnOpenDocument(strPath);
    if (nResult == 1)
        SetPathName(strPath);
    return nResult;
}

// The window arrays keep their old contents. With start and end both 0, WindowCount gives 0 and
// later window loads and writes transfer nothing.
void CKVPCDoc::CloseSet()
{
    m_nRecordCount = 0;
    m_nWindowEnd = 0;
    m_nWindowStart = 0;
    m_nTopRecord = 0;
    for (int i = 0; i < SET_FILES; ++i) {
        m_nChannelUsed[i] = 0;
        ResetChannelFields(i);
    }
    m_strFileName.clear();
    SetDataState(EDataState::None);
    UpdateAllViews();
}

void CKVPCDoc::SetPathName(const QString& strPath, int bAddToRecent)
{
    m_strFileName = strPath;
    if (bAddToRecent && m_onPathSet)
        m_onPathSet(strPath);
}

// Only the path changes here; counts, windows and fields stay as they are. There is room for one
// earlier path, so a second call before the acquisition ends would replace it with the
// acquisition's own.
void CKVPCDoc::BeginAcquiredSet(const QString& strPath)
{
    m_strPathBeforeAcquiredSet = m_strFileName;
    m_strFileName = strPath;
}

int CKVPCDoc::OpenAcquiredSet()
{
    m_strPathBeforeAcquiredSet.clear();
    return OpenDocumentFile(MemberPath(0));
}

void CKVPCDoc::DropAcquiredSet(bool bReopen)
{
    const QString strBefore = m_strPathBeforeAcquiredSet;
    m_strPathBeforeAcquiredSet.clear();
    m_strFileName = strBefore;
    // Without bReopen only the path comes back, and the records, windows and fields stay as the
    // acquisition left them. The test for an empty path comes first, so no open is tried when
    // there was no earlier set.
    if (bReopen && (strBefore.isEmpty() || OnOpenDocument(strBefore) != 1))
        CloseSet();
}

void CKVPCDoc::ResetChannelFields(int ch)
{
    m_nHeaderMax[ch] = 0;
    m_nHeaderMin[ch] = 0;
    m_nDecimals[ch] = 1;
    m_nSensorCode[ch] = 0;
    m_szUnit[ch][0] = m_szUnit[ch][1] = ' ';
}

int CKVPCDoc::LoadHeader(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    // The header is read into a local image, so a file that cannot be opened or is too short
    // leaves m_byHeader as it was.
    uint8_t byImage[SET_HEADER_SIZE];
    int nRead = 0;
    int64_t nSize = 0;
    int nResult = ReadFileAt(MemberPath(i), 0, byImage, SET_HEADER_SIZE, &nRead, &nSize);
    if (nResult == FILE_CANNOT_OPEN)
        return nResult;
    if (nRead < SET_HEADER_SIZE) {
        // Shorter than a header: nothing of it is taken; it holds no records.
        if (i == 0)
            m_nRecordCount = 0;
        return FILE_SHORT;
    }
    memcpy(m_byHeader, byImage, SET_HEADER_SIZE);
    if (nSize <= SET_HEADER_SIZE) {
        if (i == 0)
            m_nRecordCount = 0;
        return 0;
    }
    ApplyHeader(i, nSize);
    return 1;
}

void CKVPCDoc::ApplyHeader(int i, int64_t nFileSize)
{
    // This replaces the whole working header, so fields that are not kept per channel, such as the
    // period and the condition line, are those of the member applied last.
    UnpackHeader(m_byHeader, *this);
    // A period of 0 would leave the views nothing to divide by.
    if (m_nPeriodMs == 0)
        m_nPeriodMs = 1000;
    // This has to follow the test above, since it derives the microseconds from a millisecond
    // period that is no longer 0.
    if (m_nPeriodUs == 0)
        m_nPeriodUs = PeriodUsOfMs(m_nPeriodMs);

    if (i == 0) {
        m_nRecordCount = RecordsOfSize(nFileSize, TIME_RECORD_SIZE);
        m_nTopRecord = 0;
        m_nWindowEnd = m_nRecordCount;
        m_nWindowStart = 0;
        // Flags above 2 count as not stored: 1, 2 and 7 become 1, 2 and 0, and only the channel
        // with 1 has its file opened.
        for (int ch = 1; ch <= 8; ++ch) {
            int nFlag = m_byChannelFlag[ch - 1];
            m_nChannelUsed[ch] = nFlag <= 2 ? nFlag : 0;
        }
        // All units are blanked here and each channel header then fills in its own. The time
        // file's header must therefore be applied before the channels', or it would wipe their
        // units.
        for (int k = 0; k < 10; ++k)
            m_szUnit[k][0] = m_szUnit[k][1] = ' ';
        m_nModelCode = m_byModelCode;
        return;
    }
    m_nRecordCount = RecordsOfSize(nFileSize, SAMPLE_SIZE);
    // Extremes in reverse order are replaced by the range 0 to 300: a maximum of -50 with a
    // minimum of 20 is not taken over. Equal values pass as they are.
    if (m_nFileMax < m_nFileMin) {
        m_nHeaderMax[i] = 300;
        m_nHeaderMin[i] = 0;
    } else {
        m_nHeaderMax[i] = m_nFileMax;
        m_nHeaderMin[i] = m_nFileMin;
    }
    m_szUnit[i][0] = m_szUnitPoint[0];
    m_szUnit[i][1] = m_szUnitPoint[1];
    m_nSensorCode[i] = m_bySensorCode;
    int d = m_nFileDecimals;
    if (d < 0 || d > 2) {
        // Not a number of decimals any logger writes: take the channel's own.
        d = SensorText(m_bySensorCode, i).nDecimals;
    }
    m_nDecimals[i] = d;
}

void CKVPCDoc::SetAcquisition(int64_t timeStart, int nModelCode, int nDeviceNumber, int nSyncFlags,
                              int nPeriodCode)
{
    m_timeStart = timeStart;
    m_nModelCode = nModelCode;
    m_nDeviceNumber = nDeviceNumber;
    m_nSyncFlags = nSyncFlags;
    m_nPeriodCode = nPeriodCode;
}

// pszUnit2 must point to at least two bytes, which are copied without a terminator. A null pointer
// sets the sensor code and leaves the unit alone.
void CKVPCDoc::SetChannelSensor(int ch, int nSensorCode, const char* pszUnit2)
{
    if (ch < 1 || ch > 8)
        return;
    m_nSensorCode[ch] = nSensorCode;
    if (pszUnit2) {
        m_szUnit[ch][0] = pszUnit2[0];
        m_szUnit[ch][1] = pszUnit2[1];
    }
}

// ---- windows ----

void CKVPCDoc::MarkWindowsRead()
{
    for (int i = 0; i < SET_FILES; ++i)
        m_nWindowRead[i] = SET_WINDOW;
}

int CKVPCDoc::WindowCount() const
{
    // The counts are unsigned, so the subtraction below would wrap if the end lay below the start.
    // With an end of 1000, a start of 512 gives 256 records, 768 gives 232 and 1000 gives none.
    if (m_nWindowEnd < m_nWindowStart)
        return SET_WINDOW;
    return int(std::min<uint32_t>(SET_WINDOW, m_nWindowEnd - m_nWindowStart));
}

int CKVPCDoc::LoadWindow(int i)
{
    return LoadWindowThrough(i, nullptr);
}

// The results of the single loads are not passed on; a caller learns of slots that could not be
// read through SlotRead.
void CKVPCDoc::LoadWindowsAt(uint32_t nStart)
{
    m_nWindowStart = nStart;
    LoadWindow(0);
    for (int ch = 1; ch <= 8; ++ch)
        if (m_nChannelUsed[ch] == 1)
            LoadWindow(ch);
}

int CKVPCDoc::LoadWindow(int i, CFileReader& reader)
{
    return LoadWindowThrough(i, &reader);
}

// Common body of both LoadWindow forms. A null pReader opens the member for this one transfer;
// otherwise the reader must already be open on member i, which is not checked here.
int CKVPCDoc::LoadWindowThrough(int i, CFileReader* pReader)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    const int n = WindowCount();
    m_nWindowRead[i] = SET_WINDOW;
    if (n == 0)
        return 1;
    const int s = RecordSize(i);
    // Sized for the larger record, so the same buffer serves the time file and the channels.
    uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
    int nRead = 0;
    int nResult = pReader ? pReader->ReadAt(WindowOffset(m_nWindowStart, i), byBuf, n * s, &nRead)
                          : ReadFileAt(MemberPath(i), WindowOffset(m_nWindowStart, i), byBuf, n * s,
                                       &nRead, nullptr);
    if (nResult == FILE_CANNOT_OPEN) {
        m_nWindowRead[i] = 0;
        return nResult;
    }
    // Whole records only; slots beyond a short read keep their contents but
    // are marked unread, so nobody shows them as records of this window.
    const int nRecords = nRead / s;
    // A complete transfer is marked SET_WINDOW even when the set ends inside the window: 232 of
    // 232 records gives 256, while 100 of 232 gives 100 and the result FILE_SHORT.
    m_nWindowRead[i] = nRecords == n ? SET_WINDOW : nRecords;
    UnpackRecords(i, byBuf, nRecords, m_timeWindow, m_sampleWindow[i]);
    return nRecords == n ? 1 : FILE_SHORT;
}

int CKVPCDoc::WriteWindow(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    const int n = WindowCount();
    if (n == 0)
        return 1;
    // A window that could not be read whole holds stale slots: writing it
    // would put them into the file.
    if (m_nWindowRead[i] < n)
        return FILE_SHORT;
    const int s = RecordSize(i);
    uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
    if (i == 0) {
        for (int k = 0; k < n; ++k)
            PutLe32(byBuf + 4 * k, uint32_t(m_timeWindow[k]));
    } else {
        for (int k = 0; k < n; ++k)
            PutLe16(byBuf + 2 * k, uint16_t(m_sampleWindow[i][k]));
    }
    // Reported before the write and whatever its result, since a transfer that fails part way may
    // still have changed some of these records.
    m_summary.Written(i, m_nWindowStart, uint32_t(n));
    const int nResult = WriteFileAt(MemberPath(i), WindowOffset(m_nWindowStart, i), byBuf, n * s);
    if (nResult == FILE_OK)
        m_nWindowRead[i] = SET_WINDOW;
    return nResult;
}

int CKVPCDoc::WriteSampleAt(int ch, uint32_t nRecord, int16_t nRaw)
{
    if (ch < 1 || ch > 8 || m_nChannelUsed[ch] != 1 || nRecord >= m_nRecordCount)
        return 0;
    uint8_t by[SAMPLE_SIZE];
    PutLe16(by, uint16_t(nRaw));
    m_summary.Written(ch, nRecord, 1);
    const int nResult = WriteFileAt(MemberPath(ch), WindowOffset(nRecord, ch), by, SAMPLE_SIZE);
    // The window takes the new value only after the file has it, so the two do not differ after a
    // failed write. The start is compared first because the unsigned difference would wrap for an
    // earlier record. With a start of 512, record 600 goes to slot 88.
    if (nResult == FILE_OK && nRecord >= m_nWindowStart && nRecord - m_nWindowStart < uint32_t(WindowCount()))
        m_sampleWindow[ch][nRecord - m_nWindowStart] = nRaw;
    return nResult;
}

int CKVPCDoc::WriteHeader(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    // Kept so that a file that cannot be opened leaves the document as it was.
    CWorkingHeader saved = *this;
    uint8_t bySaved[SET_HEADER_SIZE];
    memcpy(bySaved, m_byHeader, sizeof bySaved);

    // BuildHeader packs the file kind but does not set it, so it has to be set before the call.
    m_nFileKind = i == 0 ? 3 : 1;
    BuildHeader(i == 0 ? 0 : m_nSensorCode[i], i);
    m_summary.Written(i, 0, 0);
    int nResult = WriteFileAt(MemberPath(i), 0, m_byHeader, SET_HEADER_SIZE);
    // Only a failure to open brings the old fields and image back. After a short write the new
    // ones stay, as part of them may already be in the file.
    if (nResult == FILE_CANNOT_OPEN) {
        static_cast<CWorkingHeader&>(*this) = saved;
        memcpy(m_byHeader, bySaved, sizeof bySaved);
    }
    return nResult;
}

// Writes m_byHeader as it stands, so the caller must have built member i's header there
// beforehand. An existing file is truncated, which is why the whole record range is reported to
// the summary.
int CKVPCDoc::CreateSetFile(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    // A new file: its window is the acquisition's own from now on.
    m_nWindowRead[i] = SET_WINDOW;
    m_summary.Written(i, 0, UINT32_MAX);
    return CreateFileWith(MemberPath(i), m_byHeader, SET_HEADER_SIZE);
}

int CKVPCDoc::CreateSetFileWithHeader(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    m_nFileKind = i == 0 ? 3 : 1;
    BuildHeader(i == 0 ? 0 : m_nSensorCode[i], i);
    m_nWindowRead[i] = SET_WINDOW;
    m_summary.Written(i, 0, UINT32_MAX);
    return CreateFileWith(MemberPath(i), m_byHeader, SET_HEADER_SIZE);
}

int CKVPCDoc::SyncSetFile(int i)
{
    if (i < 0 || i >= SET_FILES)
        return 0;
    if (i > 0 && m_nChannelUsed[i] != 1)
        return 1;
    return SyncFileData(MemberPath(i));
}

// ---- the header writer ----

namespace {

// Two-digit year of the condition line: year - 2000 from 2000 on, year - 1900
// before.
int TwoDigitYear(int nYear)
{
    int n = nYear >= 2000 ? nYear - 2000 : nYear - 1900;
    // The second modulo keeps years before 1900 from giving a negative number, so the text stays
    // two digits wide: 2024 gives 24, 1999 gives 99, 2100 gives 0 and 1890 gives 90.
    return ((n % 100) + 100) % 100;
}

}  // namespace

// Builds member i's header from the document's fields in the working header and packs it into
// m_byHeader; nothing is written to disk. The model, start time, period code, channel flags,
// record count and running extremes must be set before, and m_nFileKind by the caller.
void CKVPCDoc::BuildHeader(int nCode, int i)
{
    if (i < 0 || i >= SET_FILES)
        return;
    m_byModelCode = uint8_t(m_nModelCode);
    m_bySensorCode = uint8_t(nCode);
    // Only the low 16 bits fit here: 70,000 records are stored as 4464. The full count is in
    // m_nRecordCount, which is packed as well.
    m_nCount16 = int16_t(uint16_t(m_nRecordCount));
    m_nCount16Copy = m_nCount16;
    for (int ch = 1; ch <= 8; ++ch)
        m_byChannelFlag[ch - 1] = uint8_t(m_nChannelUsed[ch]);

    // Title: "KV-7 Channel_" and the file digit; the model digit at byte 3.
    memcpy(m_szTitle, "KV-7 Channel_", 13);
    m_szTitle[HD_FILE_DIGIT] = char('0' + i);
    // The order of the two tests matters, because code 0x1D also has the low digit 13: it first
    // gets '5' and then '2'. Code 0x0E keeps '5', and a low digit below 13 keeps the '7'.
    if ((m_nModelCode & 0x0F) >= 13)
        m_szTitle[3] = '5';
    if ((m_nModelCode & 0x1F) == 0x1D)
        m_szTitle[3] = '2';

    // Condition line: the template with device number, flag digits, start
    // date and time and period index.
    char* pLine = m_szCondition;
    memcpy(pLine, g_szConditionTemplate, CONDITION_LINE_SIZE);
    char szNum[24];
    int nLen = snprintf(szNum, sizeof szNum, "%d", m_nDeviceNumber);
    // Copied without the terminator and cut to four characters, so the rest of the template stays
    // intact: 12 fills two positions, and 12345 is written as 1234.
    memcpy(pLine + CL_DEVICE, szNum, size_t(std::min(nLen, 4)));
    pLine[CL_SYNC] = (m_nSyncFlags & SYNC_FLAG_SYNC) ? '1' : '0';
    pLine[CL_PL] = (m_nSyncFlags & SYNC_FLAG_PL) ? '1' : '0';
    pLine[CL_HL] = (m_nSyncFlags & SYNC_FLAG_HL) ? '1' : '0';
    pLine[CL_START] = (m_nSyncFlags & SYNC_FLAG_START) ? '1' : '0';

    int nYear = 1970, nMonth = 1, nDay = 1, nHour = 0, nMinute = 0, nSecond = 0;
    // When the conversion fails, all parts are set again, so the header gets 1970-01-01 00:00:00
    // whatever the call left in them.
    if (!LocalTimeParts(m_timeStart, &nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond)) {
        nYear = 1970;
        nMonth = nDay = 1;
        nHour = nMinute = nSecond = 0;
    }
    snprintf(szNum, sizeof szNum, "%02d%02d%02d", TwoDigitYear(nYear), nMonth, nDay);
    memcpy(pLine + CL_DATE, szNum, 6);
    snprintf(szNum, sizeof szNum, "%02d%02d%02d", nHour, nMinute, nSecond);
    memcpy(pLine + CL_TIME, szNum, 6);
    // The header fields carry the full year, the condition line two digits of it: 5 March 2024,
    // 14:07:09 gives 20240305 and 140709 here, 240305 and 140709 in the line.
    m_nStartDate = nYear * 10000 + nMonth * 100 + nDay;
    m_nStartTimeOfDay = nHour * 10000 + nMinute * 100 + nSecond;

    // Only the low byte of the period code is used. The index in the line and both period fields
    // come from this one value, so they agree with each other.
    const int nIndex = PeriodIndex(m_nPeriodCode & 0xFF);
    nLen = snprintf(szNum, sizeof szNum, "%d", nIndex);
    // At most two characters, positions 77 and 78, so the NUL in the line's last byte is kept.
    memcpy(pLine + CL_PERIOD, szNum, size_t(std::min(nLen, 2)));
    m_nPeriodMs = uint32_t(PeriodMilliseconds(nIndex));
    m_nPeriodUs = PeriodUsOfMs(m_nPeriodMs);

    // Sensor name, unit and decimals of the file.
    const CSensorText sensor = SensorText(nCode, i);
    m_nFileDecimals = int16_t(sensor.nDecimals);
    memcpy(pLine + CL_SENSOR, sensor.szName, 8);
    m_szUnitPoint[0] = sensor.szUnit[0];
    m_szUnitPoint[1] = sensor.szUnit[1];
    // Fourteen bytes after the two of the unit fill the 16-byte field exactly; no terminator is
    // stored.
    memcpy(m_szUnitPoint + 2, "      Point   ", 14);

    // These are the running extremes, not the ones read into m_nHeaderMax and m_nHeaderMin, so
    // they must hold the file's values before the header is built.
    m_nFileMax = m_nMaxRaw[i];
    m_nFileMin = m_nMinRaw[i];
    m_byZero[0] = m_byZero[1] = 0;
    PackHeader(*this, m_byHeader);
}

// BuildHeader takes the count from m_nRecordCount, so nRecords is put there for the call and the
// old count restored afterwards. The other working header fields and m_byHeader remain those of
// member i.
void CKVPCDoc::BuildMemberHeader(int i, uint32_t nRecords, uint8_t* pbyHeader)
{
    const uint32_t nSaved = m_nRecordCount;
    m_nRecordCount = nRecords;
    m_nFileKind = i == 0 ? 3 : 1;
    BuildHeader(i == 0 ? 0 : SensorCode(i), i);
    memcpy(pbyHeader, m_byHeader, SET_HEADER_SIZE);
    m_nRecordCount = nSaved;
}

// ---- samples and extremes ----

int CKVPCDoc::SampleAt(int ch, int k) const
{
    if (ch < 1 || ch > 8 || k < 0 || k >= SET_WINDOW)
        return 0;
    return m_sampleWindow[ch][k];
}

void CKVPCDoc::PutSampleSlot(int ch, int k, int16_t nRaw)
{
    if (ch >= 1 && ch <= 8 && k >= 0 && k < SET_WINDOW)
        m_sampleWindow[ch][k] = nRaw;
}

void CKVPCDoc::PutTimeSlot(int k, int32_t nTime)
{
    if (k >= 0 && k < SET_WINDOW)
        m_timeWindow[k] = nTime;
}

int CKVPCDoc::AppendSlots(CSetWriter& writer, int k, int n) const
{
    // Comparing n with SET_WINDOW - k avoids a sum that could overflow. From slot 200, 56 records
    // are accepted and 57 refused; a k beyond the window makes the right side negative and is
    // refused too.
    if (k < 0 || n < 0 || n > SET_WINDOW - k)
        return 0;
    // The sample pointer is slot k of row 0, and SET_WINDOW is the distance between rows: channel
    // 3's sample for the same record lies 768 elements further on.
    return writer.Append(n, m_timeWindow + k, &m_sampleWindow[0][k], SET_WINDOW);
}

void CKVPCDoc::UpdateExtremes(int ch, int nRaw)
{
    if (ch < 1 || ch > 8)
        return;
    // 16-bit two's complement, except that the open code 0x8000 stays 32768.
    const int v = uint16_t(nRaw) == 0x8000 ? 0x8000 : RawValue(nRaw);
    // The first sample after ResetExtremes sets both extremes, so the 0 they were cleared to takes
    // no part: 215 followed by 230 gives 215 to 230, not 0 to 230.
    if (!m_bExtremeSeen[ch]) {
        m_nMaxRaw[ch] = m_nMinRaw[ch] = v;
        m_bExtremeSeen[ch] = 1;
    } else if (!IsMarkCode(nRaw)) {
        m_nMaxRaw[ch] = std::max(m_nMaxRaw[ch], int32_t(v));
        m_nMinRaw[ch] = std::min(m_nMinRaw[ch], int32_t(v));
    }
    m_nMaxRawShown[ch] = m_nMaxRaw[ch];
    m_nMinRawShown[ch] = m_nMinRaw[ch];
}

void CKVPCDoc::ResetExtremes(int ch)
{
    if (ch < 0 || ch >= 10)
        return;
    // The flag table is one entry shorter than the extremes, so index 9 has extremes to clear but
    // no flag.
    if (ch < SET_FILES)
        m_bExtremeSeen[ch] = 0;
    m_nMaxRaw[ch] = m_nMinRaw[ch] = 0;
    m_nMaxRawShown[ch] = m_nMinRawShown[ch] = 0;
}

// ---- views ----

int CKVPCDoc::AddObserver(CDocObserver* pObserver)
{
    if (!pObserver)
        return 0;
    // The whole list is searched for the observer before an emptied slot is reused. Otherwise one
    // registered behind a gap would be entered twice and told twice.
    for (CDocObserver*& p : m_pObservers)
        if (p == pObserver)
            return 1;
    for (CDocObserver*& p : m_pObservers) {
        if (!p) {
            p = pObserver;
            return 1;
        }
    }
    m_pObservers.push_back(pObserver);
    return 1;
}

void CKVPCDoc::RemoveObserver(CDocObserver* pObserver)
{
    for (CDocObserver*& p : m_pObservers)
        if (p == pObserver)
            p = nullptr;
}

// Each entry is read just before its call, so an observer removed by an earlier one is skipped.
// One added into an emptied slot that the loop has already passed is first told at the next
// update.
void CKVPCDoc::UpdateAllViews()
{
    // By index: an observer added during the update joins the vector.
    for (size_t i = 0; i < m_pObservers.size(); ++i)
        if (CDocObserver* p = m_pObservers[i])
            p->OnDocumentUpdate(this);
}
