// The data set on disk: one time file and up to eight channel files, each a
// 256-byte header followed by fixed-size little-endian records. This file
// holds the header layout, the naming rule of the set's members and the small
// positioned file transfers every document operation is made of.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

enum {
    SET_HEADER_SIZE = 256,
    SET_WINDOW = 256,          // records per paging window
    SET_FILES = 9,             // file index 0 = time file, 1..8 = channels
    TIME_RECORD_SIZE = 4,
    SAMPLE_SIZE = 2,
    CONDITION_LINE_SIZE = 80,
};

// Byte offsets in the header.
enum {
    HD_TITLE = 0,          // 13 bytes "KV-7 Channel_", then the file digit at 13
    HD_FILE_DIGIT = 13,
    HD_KIND = 32,          // int16: 3 time file, 1 channel file
    HD_START_DATE = 34,    // int32 YYYYMMDD
    HD_START_TIME = 38,    // int32 HHMMSS
    HD_COUNT16 = 42,       // int16, twice
    HD_COUNT16_COPY = 44,
    HD_UNIT = 46,          // 16 bytes: unit (2), 6 spaces, "Point", 3 spaces
    HD_MAX = 62,           // int32
    HD_MIN = 66,           // int32
    HD_CONDITION = 70,     // 80 bytes
    HD_RESERVED = 150,     // 80 bytes
    HD_DECIMALS = 230,     // int16
    HD_PERIOD_US = 232,    // uint32
    HD_PERIOD_MS = 236,    // uint32
    HD_MODEL = 240,
    HD_SENSOR = 241,
    HD_ZERO = 242,         // 2 bytes
    HD_FLAGS = 244,        // 8 bytes, channels 1..8
    HD_RECORD_COUNT = 252, // uint32
};

// Positions in the condition line (header offset = position + 70).
enum {
    CL_DEVICE = 4,
    CL_SENSOR = 12,    // 8 characters
    CL_SYNC = 26,
    CL_PL = 32,
    CL_HL = 38,
    CL_DATE = 45,      // YYMMDD
    CL_TIME = 53,      // hhmmss
    CL_START = 69,
    CL_PERIOD = 77,
};

// Bits of the logger's synchronisation and start flags (m_nSyncFlags).
enum { SYNC_FLAG_SYNC = 0x02, SYNC_FLAG_PL = 0x04, SYNC_FLAG_HL = 0x08, SYNC_FLAG_START = 0x10 };

// The device number written in a condition line ("No.=12" at its start),
// -1 when there is none.
int ConditionDeviceNumber(const char* pszCondition);

// The 80 bytes of the condition line the header writer starts from (code
// page 932, the last byte a NUL).
extern const char g_szConditionTemplate[CONDITION_LINE_SIZE + 1];

// The header's fields as the document works on them, in this order. The
// document's record count is m_nRecordCount.
struct CWorkingHeader {
    int16_t m_nFileKind = 1;
    int16_t m_nFileDecimals = 1;
    char m_szTitle[32];
    int32_t m_nStartDate = 0;
    int32_t m_nStartTimeOfDay = 0;
    int16_t m_nCount16 = 2;
    int16_t m_nCount16Copy = 0;
    char m_szUnitPoint[16];
    int32_t m_nFileMax = 10;
    int32_t m_nFileMin = 0;
    char m_szCondition[CONDITION_LINE_SIZE];
    char m_szReserved[80];
    uint32_t m_nPeriodUs = 1000000;
    uint32_t m_nPeriodMs = 1000;
    uint8_t m_byModelCode = 0;
    uint8_t m_bySensorCode = 0;
    uint8_t m_byZero[2] = {0, 0};
    uint8_t m_byChannelFlag[8] = {};
    uint32_t m_nRecordCount = 2;

    CWorkingHeader();
};

// Working header <-> header image in disk order.
void PackHeader(const CWorkingHeader& hdr, uint8_t* pbyImage);
void UnpackHeader(const uint8_t* pbyImage, CWorkingHeader& hdr);

// Little-endian access to a byte image.
inline uint32_t GetLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void PutLe32(uint8_t* p, uint32_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n >> 16);
    p[3] = uint8_t(n >> 24);
}
inline void PutLe16(uint8_t* p, uint16_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
}

// n records of file i from their disk bytes: time records into pnTimes
// (file 0), samples into pnSamples (channels).
inline void UnpackRecords(int i, const uint8_t* pby, int n, int32_t* pnTimes, int16_t* pnSamples)
{
    if (i == 0) {
        for (int k = 0; k < n; ++k)
            pnTimes[k] = int32_t(GetLe32(pby + 4 * k));
    } else {
        for (int k = 0; k < n; ++k)
            pnSamples[k] = int16_t(GetLe16(pby + 2 * k));
    }
}

// Time records are signed 32-bit seconds: 1 when a time value fits one.
inline int FitsTimeRecord(int64_t nTime) { return nTime >= INT32_MIN && nTime <= INT32_MAX; }

// Last character of the path of file index i: 't' for the time file, '1'..'8'.
char MemberChar(int i);
// The path of member i: the last character of the set's path overwritten,
// whatever the extension. Empty when the path is empty or i is outside 0..8.
QString MemberPath(const QString& strSetPath, int i);
inline int RecordSize(int i) { return i == 0 ? TIME_RECORD_SIZE : SAMPLE_SIZE; }

// Period of a period code in ms, and the microsecond field written for it
// (1,800,000,000 for anything above 2,000,000 ms).
uint32_t PeriodMsOfCode(int nPeriodCode);
uint32_t PeriodUsOfMs(uint32_t nPeriodMs);

// 1 when a 256-byte header is one a logger's read-out or this program could
// have written: its title is the data-set title ("KV-", the model digit 2, 5
// or 7, " Channel_"), or, should the title be damaged, both its model code
// (byte 240 AND 0x1F) is one a model has and its period (bytes 236..239) is
// one of the period table. A genuine set with a damaged field passes;
// random bytes or a zeroed header do not.
int IsDataSetHeader(const uint8_t* pbyHeader);

// Positioned transfers. Each opens the file, transfers, closes it; none stays
// open. Results: 1 complete, -1 the file could not be opened (missing, a
// folder, no permission), -2 short or failed transfer.
enum { FILE_OK = 1, FILE_CANNOT_OPEN = -1, FILE_SHORT = -2 };

// A file kept open for a run of reads, so that paging through a whole set
// (a graph trace) does not open the file for every window. Reads report as
// ReadFileAt does.
class CFileReader {
public:
    CFileReader() = default;
    ~CFileReader() { Close(); }
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // FILE_OK or FILE_CANNOT_OPEN (then every read fails the same way).
    int Open(const QString& strPath);
    void Close();
    int IsOpen() const { return m_fd >= 0; }
    int ReadAt(int64_t nOffset, void* pBuf, int nBytes, int* pnRead);

private:
    int m_fd = -1;
};

// Reads up to nBytes at nOffset; *pnRead = bytes read, *pnSize = file size.
int ReadFileAt(const QString& strPath, int64_t nOffset, void* pBuf, int nBytes, int* pnRead,
               int64_t* pnSize);
// Writes into an existing regular file (never creates one).
int WriteFileAt(const QString& strPath, int64_t nOffset, const void* pBuf, int nBytes);
// Makes what was written to an existing regular file durable (fdatasync).
int SyncFileData(const QString& strPath);
// Creates (or truncates) a regular file and writes nBytes at offset 0.
int CreateFileWith(const QString& strPath, const void* pBuf, int nBytes);
// Removes a file (nothing said when it is not there).
void RemoveFile(const QString& strPath);
// Cuts a file to nSize bytes.
int TruncateFileTo(const QString& strPath, int64_t nSize);
// Checks that files can be created in the folder of strPath: creates, fills
// with a header's worth of bytes and removes a temporary file there.
int ProbeFolderOf(const QString& strPath);
// Why the last transfer of this thread failed, in the system's words ("No
// space left on device"), or that the file was shorter than asked for; and
// "PATH: reason".
QString LastFileError();
QString FileErrorText(const QString& strPath);
void SetLastFileError(int nErrno);

// The same on an open descriptor: 1 all written (else the reason is noted);
// bytes read (fewer at the end of the file).
int WriteAll(int fd, int64_t nOffset, const void* pBuf, int nBytes);
int ReadAll(int fd, int64_t nOffset, void* pBuf, int nBytes);
QByteArray NativePath(const QString& strPath);

// 1 when both paths exist and are the same file (device and inode), through
// any spelling, symbolic link or hard link.
int IsSameFile(const QString& strPathA, const QString& strPathB);
