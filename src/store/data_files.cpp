/*
 * Converts data set headers between memory and their byte layout, and does the file access for
 * them with POSIX calls. Paths are opened through OpenRegular, which turns away anything but a
 * regular file, and WriteAll and ReadAll then move the bytes at explicit offsets. Results come
 * back as FILE_OK, FILE_CANNOT_OPEN or FILE_SHORT. The helpers keep the errno of a failed system
 * call in a per-thread variable, so LastFileError has to be asked on the same thread, before
 * another failure replaces it.
 */
#include "store/data_files.h"

#include "link/condition_block.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// "No.=    ｾﾝｻ=KV-SN08  SYNC=0 P/L=0 H/L=0 日時=900101  000000 開始方法=0  周期=10"
// and a NUL, in code page 932.
const char g_szConditionTemplate[CONDITION_LINE_SIZE + 1] =
    "No.=    "
    "\xBE\xDD\xBB"                     // ｾﾝｻ
    "=KV-SN08  SYNC=0 P/L=0 H/L=0 "
    "\x93\xFA\x8E\x9E"                 // 日時
    "=900101  000000 "
    "\x8A\x4A\x8E\x6E\x95\xFB\x96\x40" // 開始方法
    "=0  "
    "\x8E\xFC\x8A\xFA"                 // 周期
    "=10";

// Reads the device number from a condition line, or gives -1 if the label or the digits are
// missing. Blanks before the number are skipped, so "No.= 12 " gives 12 and a blank field gives
// -1. No more than three digits are taken, and the value is not checked against 255.
int ConditionDeviceNumber(const char* pszCondition)
{
    if (memcmp(pszCondition, "No.=", CL_DEVICE) != 0)
        return -1;
    int i = CL_DEVICE;
    // The position is tested before the character is read, so the scan stays inside the field and
    // needs no terminating NUL.
    while (i < CL_SENSOR && pszCondition[i] == ' ')
        ++i;
    int nDigits = 0, nNumber = 0;
    for (; i < CL_SENSOR && nDigits < 3 && pszCondition[i] >= '0' && pszCondition[i] <= '9'; ++i, ++nDigits)
        nNumber = nNumber * 10 + (pszCondition[i] - '0');
    return nDigits ? nNumber : -1;
}

// The text fields have fixed widths and are padded with blanks, not ended by a NUL, so they must
// not be handed to functions that expect C strings.
CWorkingHeader::CWorkingHeader()
{
    memset(m_szTitle, ' ', sizeof m_szTitle);
    memset(m_szUnitPoint, ' ', sizeof m_szUnitPoint);
    memset(m_szCondition, ' ', sizeof m_szCondition);
    memset(m_szReserved, ' ', sizeof m_szReserved);
}

// Writes each field at its own offset in little-endian order, so the file does not depend on the
// compiler's struct layout or the machine's byte order. UnpackHeader is the exact mirror; a field
// changed in one must be changed in the other.
void PackHeader(const CWorkingHeader& hdr, uint8_t* p)
{
    memcpy(p + HD_TITLE, hdr.m_szTitle, 32);
    PutLe16(p + HD_KIND, uint16_t(hdr.m_nFileKind));
    PutLe32(p + HD_START_DATE, uint32_t(hdr.m_nStartDate));
    PutLe32(p + HD_START_TIME, uint32_t(hdr.m_nStartTimeOfDay));
    PutLe16(p + HD_COUNT16, uint16_t(hdr.m_nCount16));
    PutLe16(p + HD_COUNT16_COPY, uint16_t(hdr.m_nCount16Copy));
    memcpy(p + HD_UNIT, hdr.m_szUnitPoint, 16);
    PutLe32(p + HD_MAX, uint32_t(hdr.m_nFileMax));
    PutLe32(p + HD_MIN, uint32_t(hdr.m_nFileMin));
    memcpy(p + HD_CONDITION, hdr.m_szCondition, CONDITION_LINE_SIZE);
    memcpy(p + HD_RESERVED, hdr.m_szReserved, 80);
    PutLe16(p + HD_DECIMALS, uint16_t(hdr.m_nFileDecimals));
    PutLe32(p + HD_PERIOD_US, hdr.m_nPeriodUs);
    PutLe32(p + HD_PERIOD_MS, hdr.m_nPeriodMs);
    p[HD_MODEL] = hdr.m_byModelCode;
    p[HD_SENSOR] = hdr.m_bySensorCode;
    p[HD_ZERO] = hdr.m_byZero[0];
    p[HD_ZERO + 1] = hdr.m_byZero[1];
    memcpy(p + HD_FLAGS, hdr.m_byChannelFlag, 8);
    PutLe32(p + HD_RECORD_COUNT, hdr.m_nRecordCount);
}

void UnpackHeader(const uint8_t* p, CWorkingHeader& hdr)
{
    memcpy(hdr.m_szTitle, p + HD_TITLE, 32);
    // The cast to a signed type restores negative values: 0xFFFF becomes -1, not 65535. The other
    // int16_t and int32_t casts here do the same.
    hdr.m_nFileKind = int16_t(GetLe16(p + HD_KIND));
    hdr.m_nStartDate = int32_t(GetLe32(p + HD_START_DATE));
    hdr.m_nStartTimeOfDay = int32_t(GetLe32(p + HD_START_TIME));
    hdr.m_nCount16 = int16_t(GetLe16(p + HD_COUNT16));
    hdr.m_nCount16Copy = int16_t(GetLe16(p + HD_COUNT16_COPY));
    memcpy(hdr.m_szUnitPoint, p + HD_UNIT, 16);
    hdr.m_nFileMax = int32_t(GetLe32(p + HD_MAX));
    hdr.m_nFileMin = int32_t(GetLe32(p + HD_MIN));
    memcpy(hdr.m_szCondition, p + HD_CONDITION, CONDITION_LINE_SIZE);
    memcpy(hdr.m_szReserved, p + HD_RESERVED, 80);
    hdr.m_nFileDecimals = int16_t(GetLe16(p + HD_DECIMALS));
    hdr.m_nPeriodUs = GetLe32(p + HD_PERIOD_US);
    hdr.m_nPeriodMs = GetLe32(p + HD_PERIOD_MS);
    hdr.m_byModelCode = p[HD_MODEL];
    hdr.m_bySensorCode = p[HD_SENSOR];
    hdr.m_byZero[0] = p[HD_ZERO];
    hdr.m_byZero[1] = p[HD_ZERO + 1];
    memcpy(hdr.m_byChannelFlag, p + HD_FLAGS, 8);
    hdr.m_nRecordCount = GetLe32(p + HD_RECORD_COUNT);
}

// Gives 't' for file 0 and the digit itself for 1 to 9; larger numbers would run past '9'.
char MemberChar(int i)
{
    return i == 0 ? 't' : char('0' + i);
}

// Replaces the last character of the path, whatever it is, so the path of any member can serve as
// the base: "data.t" with i = 1 gives "data.1". An empty path or an index out of range gives an
// empty string, which OpenRegular refuses.
QString MemberPath(const QString& strSetPath, int i)
{
    if (strSetPath.isEmpty() || i < 0 || i >= SET_FILES)
        return QString();
    QString str = strSetPath;
    str[str.size() - 1] = QChar(MemberChar(i));
    return str;
}

// Only the low byte of the code counts, so 0x110 is treated like 0x10.
uint32_t PeriodMsOfCode(int nPeriodCode)
{
    return uint32_t(PeriodMilliseconds(PeriodIndex(nPeriodCode & 0xFF)));
}

// Recognizes a header by its standard title or, if the title differs, by a known period together
// with a known model byte. The buffer must reach past the period and model fields, as no length is
// passed.
int IsDataSetHeader(const uint8_t* pby)
{
    const char* pszTitle = reinterpret_cast<const char*>(pby);
    const int bTitle = std::memcmp(pszTitle, "KV-", 3) == 0 &&
                       (pszTitle[3] == '2' || pszTitle[3] == '5' || pszTitle[3] == '7') &&
                       std::memcmp(pszTitle + 4, " Channel_", 9) == 0;
    if (bTitle)
        return 1;
    // Puts the little-endian value together byte by byte: E8 03 00 00 gives 1000. Widening to
    // uint32_t before the shift keeps a high top byte out of the sign bit of an int.
    const uint32_t nPeriodMs = uint32_t(pby[HD_PERIOD_MS]) | uint32_t(pby[HD_PERIOD_MS + 1]) << 8 |
                               uint32_t(pby[HD_PERIOD_MS + 2]) << 16 | uint32_t(pby[HD_PERIOD_MS + 3]) << 24;
    int bPeriod = 0;
    for (int i = 0; i < 19 && !bPeriod; ++i)
        bPeriod = uint32_t(PeriodMilliseconds(i)) == nPeriodMs;
    return bPeriod && ModelOf(pby[HD_MODEL]) != MODEL_NONE;
}

// Periods above 2000000 ms are replaced by 1800000 ms to keep the product in range: two hours
// would be 7200000000 us, more than 32 bits hold. For such periods the result is not the real
// period; one hour also gives 1800000000.
uint32_t PeriodUsOfMs(uint32_t nPeriodMs)
{
    if (nPeriodMs > 2000000)
        nPeriodMs = 1800000;
    return nPeriodMs * 1000u;
}

namespace {

// Kept per thread so that a failure on one thread cannot change the message another is about to
// show.
thread_local int t_nLastErrno = 0;

// Remembers why the last transfer failed (0: the file was shorter).
void NoteError(int nErrno) { t_nLastErrno = nErrno; }

}  // namespace

// The bytes belong to the returned array, so constData() on the temporary is valid only until the
// end of the full expression.
QByteArray NativePath(const QString& strPath)
{
    return QFile::encodeName(strPath);
}

QString LastFileError()
{
    if (t_nLastErrno == 0)
        return QStringLiteral("the file is shorter than the data set");
    return QString::fromLocal8Bit(strerror(t_nLastErrno));
}

void SetLastFileError(int nErrno) { NoteError(nErrno); }

QString FileErrorText(const QString& strPath)
{
    return strPath + QStringLiteral(": ") + LastFileError();
}

namespace {

// Opens a path that must be a regular file.
int OpenRegular(const QString& strPath, int nFlags, int64_t* pnSize)
{
    if (strPath.isEmpty())
        return -1;
    int fd;
    do {
        // O_NONBLOCK keeps the open from hanging on a fifo that has no partner, before fstat can
        // reject it. The 0666 matters only with O_CREAT and is reduced by the umask.
        fd = ::open(NativePath(strPath).constData(), nFlags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        NoteError(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        NoteError(fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return -1;
    }
    if (pnSize)
        *pnSize = int64_t(st.st_size);
    return fd;
}

// A delayed write error may show up only at close, so writers must check it. EINTR counts as
// closed: Linux has released the descriptor by then, and a second close could hit one that another
// thread has just opened.
int CloseChecked(int fd)
{
    if (::close(fd) == 0 || errno == EINTR)
        return 1;
    NoteError(errno);
    return 0;
}

}  // namespace

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// the bytes already written stay in the file.
int WriteAll(int fd, int64_t nOffset, const void* pBuf, int nBytes)
{
    const char* p = static_cast<const char*>(pBuf);
    int nDone = 0;
    while (nDone < nBytes) {
        ssize_t n = pwrite(fd, p + nDone, size_t(nBytes - nDone), off_t(nOffset + nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno and would loop forever if retried, so it is
            // reported as a full disk.
            NoteError(n < 0 ? errno : ENOSPC);
            return 0;
        }
        nDone += int(n);
    }
    return 1;
}

// Returns the number of bytes read, not a success flag. At 950 in a file of 1000 bytes, a request
// for 100 returns 50 and notes error 0, which LastFileError words as a file that is too short.
int ReadAll(int fd, int64_t nOffset, void* pBuf, int nBytes)
{
    char* p = static_cast<char*>(pBuf);
    int nDone = 0;
    while (nDone < nBytes) {
        ssize_t n = pread(fd, p + nDone, size_t(nBytes - nDone), off_t(nOffset + nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            NoteError(n < 0 ? errno : 0);
            break;
        }
        nDone += int(n);
    }
    return nDone;
}

// FILE_SHORT covers both the end of the file and a read error; *pnRead tells how much of the
// buffer is valid. *pnSize is left untouched if the file cannot be opened.
int ReadFileAt(const QString& strPath, int64_t nOffset, void* pBuf, int nBytes, int* pnRead,
               int64_t* pnSize)
{
    if (pnRead)
        *pnRead = 0;
    int64_t nSize = 0;
    int fd = OpenRegular(strPath, O_RDONLY, &nSize);
    if (fd < 0)
        return FILE_CANNOT_OPEN;
    if (pnSize)
        *pnSize = nSize;
    const int nDone = ReadAll(fd, nOffset, pBuf, nBytes);
    ::close(fd);
    if (pnRead)
        *pnRead = nDone;
    return nDone == nBytes ? FILE_OK : FILE_SHORT;
}

// Closes a file still open first, so a reader can be reused without leaking a descriptor. After a
// failed open m_fd is -1 and ReadAt answers FILE_CANNOT_OPEN.
int CFileReader::Open(const QString& strPath)
{
    Close();
    m_fd = OpenRegular(strPath, O_RDONLY, nullptr);
    return m_fd >= 0 ? FILE_OK : FILE_CANNOT_OPEN;
}

void CFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int CFileReader::ReadAt(int64_t nOffset, void* pBuf, int nBytes, int* pnRead)
{
    if (pnRead)
        *pnRead = 0;
    if (m_fd < 0)
        return FILE_CANNOT_OPEN;
    const int nDone = ReadAll(m_fd, nOffset, pBuf, nBytes);
    if (pnRead)
        *pnRead = nDone;
    return nDone == nBytes ? FILE_OK : FILE_SHORT;
}

// Changes bytes in place: without O_CREAT the file must already exist, and without O_TRUNC the
// rest of it stays as it was.
int WriteFileAt(const QString& strPath, int64_t nOffset, const void* pBuf, int nBytes)
{
    int fd = OpenRegular(strPath, O_WRONLY, nullptr);
    if (fd < 0)
        return FILE_CANNOT_OPEN;
    int bOk = WriteAll(fd, nOffset, pBuf, nBytes);
    if (!CloseChecked(fd))
        bOk = 0;
    return bOk ? FILE_OK : FILE_SHORT;
}

// Flushes the file through a descriptor of its own, which works because fdatasync acts on the
// file's cached data, not on what this descriptor wrote.
int SyncFileData(const QString& strPath)
{
    int fd = OpenRegular(strPath, O_WRONLY, nullptr);
    if (fd < 0)
        return FILE_CANNOT_OPEN;
    int bOk = 1;
    while (fdatasync(fd) != 0) {
        if (errno != EINTR) {
            bOk = 0;
            break;
        }
    }
    if (!CloseChecked(fd))
        bOk = 0;
    return bOk ? FILE_OK : FILE_SHORT;
}

int CreateFileWith(const QString& strPath, const void* pBuf, int nBytes)
{
    if (strPath.isEmpty())
        return FILE_CANNOT_OPEN;
    // Refuse anything that exists and is not a regular file before O_TRUNC
    // could touch it (a fifo would block, a device would be truncated).
    struct stat st;
    if (stat(NativePath(strPath).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        NoteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return FILE_CANNOT_OPEN;
    }
    // From here the old contents are gone, and a failed write leaves a partial file behind for the
    // caller to deal with.
    int fd = OpenRegular(strPath, O_WRONLY | O_CREAT | O_TRUNC, nullptr);
    if (fd < 0)
        return FILE_CANNOT_OPEN;
    int bOk = WriteAll(fd, 0, pBuf, nBytes);
    if (!CloseChecked(fd))
        bOk = 0;
    return bOk ? FILE_OK : FILE_SHORT;
}

void RemoveFile(const QString& strPath)
{
    if (!strPath.isEmpty())
        ::unlink(NativePath(strPath).constData());
}

// A size beyond the present end lengthens the file with zero bytes. Any failure, not just a
// missing file, is reported as FILE_CANNOT_OPEN.
int TruncateFileTo(const QString& strPath, int64_t nSize)
{
    int r;
    do {
        r = ::truncate(NativePath(strPath).constData(), off_t(nSize));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        NoteError(errno);
        return FILE_CANNOT_OPEN;
    }
    return FILE_OK;
}

// Finds out whether the folder of a path can be written by creating and removing a small file
// there. "/d/x" is probed in "/d/", and a name without a slash in the current directory.
int ProbeFolderOf(const QString& strPath)
{
    QByteArray byPath = NativePath(strPath);
    int nSlash = int(byPath.lastIndexOf('/'));
    QByteArray byProbe = (nSlash >= 0 ? byPath.left(nSlash + 1) : QByteArray()) + ".kvpc-probe-XXXXXX";
    // mkostemp replaces the X characters in the buffer itself, so byProbe afterwards holds the
    // real name that unlink needs.
    int fd = mkostemp(byProbe.data(), O_CLOEXEC);
    if (fd < 0) {
        NoteError(errno);
        return FILE_CANNOT_OPEN;
    }
    // A header must fit, or the disk is already full.
    uint8_t byBuf[SET_HEADER_SIZE] = {};
    int bOk = WriteAll(fd, 0, byBuf, int(sizeof byBuf));
    if (!CloseChecked(fd))
        bOk = 0;
    ::unlink(byProbe.constData());
    return bOk ? FILE_OK : FILE_SHORT;
}

// Compares device and inode, so different spellings, symbolic links and hard links to one file
// count as the same. If either file does not exist the answer is 0, even for two equal paths.
int IsSameFile(const QString& strPathA, const QString& strPathB)
{
    if (strPathA.isEmpty() || strPathB.isEmpty())
        return 0;
    struct stat a, b;
    if (stat(NativePath(strPathA).constData(), &a) != 0)
        return 0;
    if (stat(NativePath(strPathB).constData(), &b) != 0)
        return 0;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
