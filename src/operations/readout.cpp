#include "operations/readout.h"
#include "export/text_export.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_files.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const int kPeriodSeconds[19] = {1, 2, 3, 5, 10, 20, 30, 60, 120, 180, 300, 600, 1200, 1800,
                                3600, 7200, 1, 1, 1};
const int kDivider[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4, 2};

enum EOutcome { OUT_OK, OUT_TIMEOUT, OUT_DATA, OUT_FILE, OUT_STOPPED };

const char* const g_pszDataFailed = "データを正しく取り込めません。";

class CReadOut {
public:
    explicit CReadOut(CReadOutContext& ctx)
        : m_ctx(ctx), m_link(*ctx.pLink), m_doc(*ctx.pDoc), m_ui(*ctx.pUi)
    {
    }
    int Run();

private:
    void SetReading(int b) { if (m_ctx.pbReading) *m_ctx.pbReading = b; }
    void Fail(EOutcome outcome);
    void FailBeforeFiles(const char* pszMessage);
    int CreateFiles();
    int WriteWindows();
    void FinishSet();
    void CutToCommonLength();
    void RemoveCreated();
    void ShowProgress(unsigned nWord);
    EOutcome ReadStream();
    int TimeOfGroup(const uint8_t* pbyGroup, int64_t* pnTime);

    CReadOutContext& m_ctx;
    CLoggerLink& m_link;
    CKVPCDoc& m_doc;
    CUiServices& m_ui;
    QString m_strOldPath;
    uint8_t m_byHeader[32] = {};
    uint8_t m_byStart[16] = {};
    int64_t m_nClockOffset = 0;
    int64_t m_nRecordTime = 0;
    CReadOutExtent m_extent;
    int m_nPeriodSeconds = 1;
    int m_nDivider = 0;
    int m_bCreated[SET_FILES] = {};
    uint32_t m_nWritten = 0;   // records every file holds
    QString m_strFileError;    // "PATH: reason" of a file failure
    uint32_t m_dwLastStatus = 0;
};

// Time group (s, mi, h, d, mo, y) as a time value; 0 when valid.
int CReadOut::TimeOfGroup(const uint8_t* g, int64_t* pnTime)
{
    int n = m_doc.TimeFromBcd(g[5], g[4], g[3], g[2], g[1], g[0]);
    if (n == 0)
        *pnTime = m_doc.m_timeScratch;
    return n;
}

void CReadOut::FailBeforeFiles(const char* pszMessage)
{
    m_ui.EndWaitCursor();
    m_ui.MessageBox(QString::fromUtf8(pszMessage));
    m_link.CloseLoggerPort(0, 0);
    m_doc.m_strFileName = m_strOldPath;
    SetReading(0);
}

void CReadOut::Fail(EOutcome outcome)
{
    // What reached the disk stays a valid set.
    FinishSet();
    m_ui.ShowProgress(0, 0);
    if (outcome == OUT_TIMEOUT) {
        m_ui.EndWaitCursor();
        m_ui.MessageBox(QStringLiteral("タイムアウトエラー。"));
        m_link.CloseLoggerPort(0, 0);
    } else {
        QString strMessage = QString::fromUtf8(g_pszDataFailed);
        if (outcome == OUT_FILE)
            strMessage += QLatin1Char('\n') + m_strFileError;
        m_ui.MessageBox(strMessage);
        m_link.CloseLoggerPort(4, 1);
        m_ui.EndWaitCursor();
        m_ui.ShowStatus(QStringLiteral("終了"));
    }
    m_ui.RestoreArrowCursor();
    m_doc.m_strFileName = m_strOldPath;
    if (!m_strOldPath.isEmpty())
        m_doc.OnOpenDocument(m_strOldPath);
    SetReading(0);
}

// The time file and every stored channel, each with its real header from the
// start. 0 (files created so far removed) when one cannot be created.
int CReadOut::CreateFiles()
{
    m_doc.m_nWindowStart = 0;
    m_doc.m_nRecordCount = 0;
    for (int i = 0; i < SET_FILES; ++i) {
        if (i > 0 && m_doc.m_nChannelUsed[i] != 1)
            continue;
        const int nResult = m_doc.CreateSetFileWithHeader(i);
        if (nResult != FILE_OK) {
            m_strFileError = FileErrorText(m_doc.MemberPath(i));
            if (nResult == FILE_SHORT)  // created, but its header did not fit
                RemoveFile(m_doc.MemberPath(i));
            RemoveCreated();
            return 0;
        }
        m_bCreated[i] = 1;
    }
    return 1;
}

void CReadOut::RemoveCreated()
{
    for (int i = 0; i < SET_FILES; ++i) {
        if (m_bCreated[i])
            RemoveFile(m_doc.MemberPath(i));
        m_bCreated[i] = 0;
    }
}

// Writes the window of the time file and every stored channel. Each write
// extends its file, so a file that is not as long as the records written so
// far was cut or removed by someone else. After a failed write every file is
// cut back to the records all of them hold.
int CReadOut::WriteWindows()
{
    for (int i = 0; i < SET_FILES; ++i) {
        if (!m_bCreated[i])
            continue;
        const QString strPath = m_doc.MemberPath(i);
        const int64_t nExpected = SET_HEADER_SIZE + int64_t(m_nWritten) * RecordSize(i);
        int64_t nSize = 0;
        int nResult = ReadFileAt(strPath, 0, nullptr, 0, nullptr, &nSize);
        if (nResult == FILE_OK && nSize != nExpected) {
            m_strFileError = strPath + QStringLiteral(": changed by another program while it was written");
            nResult = FILE_SHORT;
        } else if (nResult != FILE_OK) {
            m_strFileError = FileErrorText(strPath);
        } else if ((nResult = m_doc.WriteWindow(i)) != FILE_OK) {
            m_strFileError = FileErrorText(strPath);
        }
        if (nResult != FILE_OK) {
            CutToCommonLength();
            return 0;
        }
    }
    m_nWritten = m_doc.m_nWindowEnd;
    return 1;
}

// After a failed or disturbed write: every file that is still there is cut
// to the records all of them hold whole (never lengthened), so the set's
// files stay equal.
void CReadOut::CutToCommonLength()
{
    uint32_t nGood = m_nWritten;
    for (int i = 0; i < SET_FILES; ++i) {
        int64_t nSize = 0;
        if (m_bCreated[i] && ReadFileAt(m_doc.MemberPath(i), 0, nullptr, 0, nullptr, &nSize) == FILE_OK) {
            const int64_t nRecords = nSize <= SET_HEADER_SIZE ? 0 : (nSize - SET_HEADER_SIZE) / RecordSize(i);
            nGood = uint32_t(std::min<int64_t>(nGood, nRecords));
        }
    }
    for (int i = 0; i < SET_FILES; ++i)
        if (m_bCreated[i])
            (void)TruncateFileTo(m_doc.MemberPath(i), SET_HEADER_SIZE + int64_t(nGood) * RecordSize(i));
    m_nWritten = nGood;
}

// A read-out that ends early: the records of the window being filled are
// written and the headers get their final fields; a set that kept no record
// is removed.
void CReadOut::FinishSet()
{
    int bAny = 0;
    for (int i = 0; i < SET_FILES; ++i)
        bAny = bAny || m_bCreated[i];
    if (!bAny)
        return;
    if (m_strFileError.isEmpty() && m_doc.m_nRecordCount > m_nWritten &&
        m_doc.m_nWindowStart == m_nWritten) {
        m_doc.m_nWindowEnd = m_doc.m_nRecordCount;
        WriteWindows();
    }
    if (m_nWritten == 0) {
        RemoveCreated();
        return;
    }
    m_doc.m_nRecordCount = m_nWritten;
    for (int i = 0; i < SET_FILES; ++i)
        if (m_bCreated[i])
            (void)m_doc.WriteHeader(i);
}

// The status text at the second point of every window and at least every
// half second, and the progress bar.
void CReadOut::ShowProgress(unsigned nWord)
{
    m_dwLastStatus = m_link.Clock()->GetTickCount();
    m_ui.ShowProgress(int64_t(nWord), int64_t(m_extent.nPageEnd));
    m_ui.ShowStatus(QStringLiteral("データ読み込み中  ") + QString::number(nWord / 8) +
                    QStringLiteral("／") + m_doc.CountText());
}

EOutcome CReadOut::ReadStream()
{
    const unsigned nPageEnd = m_extent.nPageEnd;
    const unsigned nDataEnd = m_extent.nDataEnd;
    int bRecording = 0;  // some channel takes a word per point
    for (int ch = 1; ch <= 8; ++ch)
        if (m_doc.m_nChannelUsed[ch] == 1 || (ch == 7 && m_doc.m_nChannelUsed[ch] == 2))
            bRecording = 1;

    unsigned nWord = 8;  // the start record's eight words are read
    unsigned nSlot = 0;
    int bPending = 0;
    int bFinalWritten = 0;
    int nDividerCount = m_nDivider;
    m_doc.m_nRecordCount = 0;
    if (nPageEnd <= 8)
        return OUT_OK;

    auto next = [&]() -> int {
        if (bPending)
            return 1;
        if (m_link.ReadDataWord() < 1)
            return 0;
        bPending = 1;
        return 1;
    };

    m_dwLastStatus = m_link.Clock()->GetTickCount();
    while (nWord < nPageEnd) {
        if (m_ctx.pbStop && *m_ctx.pbStop)
            return OUT_STOPPED;
        if (nWord >= nDataEnd || !bRecording) {
            // Past the recorded data (or nothing to record into): the words
            // are clocked out to the page end and discarded unread.
            if (!next())
                return OUT_DATA;
            bPending = 0;
            ++nWord;
            continue;
        }
        if (!next())
            return OUT_DATA;
        for (int nMark = 0; nMark < 2; ++nMark) {
            if (m_link.m_nWord == 0x9999 && nWord < nDataEnd) {
                // A time mark: the logger restarted its time base.
                if (m_link.ReadDataRecord(1) < 1)
                    return OUT_TIMEOUT;
                int64_t nTime = 0;
                if (TimeOfGroup(m_link.m_byReply + 2, &nTime) != 0)
                    return OUT_DATA;
                m_nRecordTime = nTime + m_nClockOffset;
                nWord += 8;
                bPending = 0;
                if (nWord < nDataEnd && !next())
                    return OUT_DATA;
            }
        }
        if (nWord >= nDataEnd) {
            // The mark ended the data: no point follows it.
            if (bPending) {
                bPending = 0;
                ++nWord;
            }
            goto data_end;
        }
        {
            int bStored = 0;
            for (int ch = 1; ch <= 8; ++ch) {
                int nFlag = m_doc.m_nChannelUsed[ch];
                if (!(nFlag == 1 || (ch == 7 && nFlag == 2)) || nWord >= nPageEnd)
                    continue;
                if (!next())
                    return OUT_DATA;
                if (nWord < nDataEnd) {
                    m_doc.m_sampleWindow[ch][nSlot] = int16_t(uint16_t(m_link.m_nWord));
                    m_doc.UpdateExtremes(ch, int16_t(uint16_t(m_link.m_nWord)));
                    bStored = 1;
                }
                ++nWord;
                bPending = 0;
            }
            if (m_nRecordTime > INT32_MAX)
                return OUT_DATA;  // past what a time record can hold
            m_doc.m_timeWindow[nSlot] = int32_t(m_nRecordTime);
            if (nWord <= nDataEnd && bStored)
                ++m_doc.m_nRecordCount;
            ++nSlot;
            if (nSlot == 2 || m_link.Clock()->Elapsed(m_dwLastStatus) >= 500)
                ShowProgress(nWord);
            if (nSlot == 256 && nWord <= nDataEnd) {
                m_doc.m_nWindowEnd = m_doc.m_nRecordCount;
                nSlot = 0;
                if (!WriteWindows())
                    return OUT_FILE;
                m_doc.m_nWindowStart += 256;
            }
        }
    data_end:
        if (!bFinalWritten && nWord >= nDataEnd) {
            bFinalWritten = 1;
            m_doc.m_nWindowEnd = m_doc.m_nRecordCount;
            if (!WriteWindows())
                return OUT_FILE;
        }
        if (nDividerCount == 0) {
            m_nRecordTime += m_nPeriodSeconds;
            nDividerCount = m_nDivider;
        } else if (--nDividerCount == 0) {
            m_nRecordTime += m_nPeriodSeconds;
            nDividerCount = m_nDivider;
        }
    }
    if (!bFinalWritten) {
        m_doc.m_nWindowEnd = m_doc.m_nRecordCount;
        if (!WriteWindows())
            return OUT_FILE;
    }
    return OUT_OK;
}

int CReadOut::Run()
{
    m_strOldPath = m_doc.m_strFileName;
    const CFileChooserSpec spec = SetChooserSpec(1);
    QString strPath;
    if (!m_ui.ChooseSaveFile(spec, strPath)) {
        m_ui.RestoreArrowCursor();
        return 0;
    }
    // A set that cannot be written is found before the logger is asked for
    // anything, and an existing set stays untouched until there is data.
    QString strError;
    if (!CheckSetCanBeCreated(strPath, &strError)) {
        m_ui.MessageBox(QString::fromUtf8(g_pszDataFailed) + QLatin1Char('\n') + strError);
        m_ui.RestoreArrowCursor();
        return -1;
    }

    if (!m_link.OpenLoggerPort())
        return -1;
    m_link.Clock()->Pause(200);
    m_link.ResetTransaction(1);
    while (!m_link.m_bDone) {
        if (m_link.StepRequest(RequestData, 0) < 1) {
            m_ui.MessageBox(QStringLiteral("ＫＶシリーズを接続して下さい。"));
            m_link.CloseLoggerPort(0, 0);
            return -1;
        }
    }
    std::memcpy(m_byHeader, m_link.m_byBlock, 32);

    m_ui.BeginWaitCursor();
    SetReading(1);
    m_doc.m_strFileName = strPath;

    if (m_link.ReadDataRecord(0) < 1) {
        Fail(OUT_TIMEOUT);
        return -1;
    }
    std::memcpy(m_byStart, m_link.m_byReply, 16);

    int64_t nLoggerClock = 0;
    const int nS1 = TimeOfGroup(m_byHeader + CB_CLOCK, &nLoggerClock);
    m_nClockOffset = m_link.Clock()->Now().toSecsSinceEpoch() - nLoggerClock;

    const int bStartRecord = m_byStart[0] == 0x99;
    if (!bStartRecord) {
        static const uint8_t kDefaultTime[6] = {0x00, 0x00, 0x00, 0x01, 0x11, 0x96};
        m_byStart[TR_MODE] = m_byHeader[CB_MODE];
        m_byStart[TR_INTERVAL] = m_byHeader[CB_INTERVAL];
        std::memcpy(m_byStart + TR_TIME, kDefaultTime, 6);
        m_byHeader[CB_ADDR_LOW] = 0;
    }
    int64_t nStart = 0;
    const int nS2 = TimeOfGroup(m_byStart + TR_TIME, &nStart);
    m_doc.m_timeStart = nStart + m_nClockOffset;
    m_nRecordTime = m_doc.m_timeStart;

    const int nModel = m_byHeader[CB_MODEL];
    m_doc.m_nModelCode = nModel;
    m_doc.m_nDeviceNumber = m_byHeader[CB_DEVICE];
    m_doc.m_nSyncFlags = m_byStart[TR_MODE];
    m_doc.m_nPeriodCode = m_byStart[TR_INTERVAL];

    m_extent = ReadOutExtent(m_byHeader[CB_ADDR_HIGH], m_byHeader[CB_ADDR_LOW], m_byHeader[CB_ADDR_MID],
                             nModel, bStartRecord);

    if (m_extent.nDataEnd == 0) {
        FailBeforeFiles("記録したデータがありません。");
        return -1;
    }
    if (nS1 != 0 || nS2 != 0) {
        FailBeforeFiles("ＫＶシリーズの時間データが異常です。");
        return -1;
    }

    const int nIndex = PeriodIndex(m_doc.m_nPeriodCode);
    m_nPeriodSeconds = kPeriodSeconds[nIndex];
    m_nDivider = kDivider[nIndex];
    m_doc.FormatCountText(m_extent.nDataEnd / 8);

    // The set's channels, then its files.
    for (int ch = 1; ch <= 8; ++ch) {
        const uint8_t byChannel = m_byHeader[CB_CHANNEL + ch - 1];
        int nFlag = (byChannel & CHANNEL_OFF) ? 0 : 1;
        // The 6-channel family records channel 7 in all-channel mode without
        // storing it; the KV2 (whose code shares the low nibble) never does.
        if (ch == 7 && (nModel & 0x0F) >= 13 && !IsKv2(nModel) && (m_byHeader[CB_MODE] & 0xC0) == 0)
            nFlag = 2;
        m_doc.m_nChannelUsed[ch] = nFlag;
        m_doc.ResetExtremes(ch);
        if (nFlag == 1)
            m_doc.m_nSensorCode[ch] = byChannel;
    }
    if (!CreateFiles()) {
        Fail(OUT_FILE);
        return -1;
    }

    EOutcome outcome = ReadStream();
    QString strTimePath = m_doc.m_strFileName;
    strTimePath[strTimePath.size() - 1] = QLatin1Char('t');
    if (outcome == OUT_STOPPED) {
        m_link.CloseLoggerPort(0, 0);
        FinishSet();
        m_ui.ShowProgress(0, 0);
        m_ui.EndWaitCursor();
        SetReading(0);
        m_ui.ShowStatus(QStringLiteral("終了"));
        if (m_nWritten > 0)
            m_doc.OpenDocumentFile(strTimePath);
        else
            m_doc.m_strFileName = m_strOldPath;
        m_ui.RestoreArrowCursor();
        return READOUT_STOPPED;
    }
    if (outcome != OUT_OK) {
        Fail(outcome);
        return -1;
    }

    m_link.CloseLoggerPort(4, 1);
    m_ui.ShowProgress(0, 0);
    m_ui.EndWaitCursor();
    SetReading(0);
    m_ui.ShowStatus(QStringLiteral("終了"));
    int bHeaders = 1;
    for (int i = 0; i < SET_FILES; ++i) {
        if (m_bCreated[i] && m_doc.WriteHeader(i) != FILE_OK) {
            if (bHeaders)
                m_strFileError = FileErrorText(m_doc.MemberPath(i));
            bHeaders = 0;
        }
    }
    m_doc.OpenDocumentFile(strTimePath);
    if (!bHeaders)
        m_ui.MessageBox(QString::fromUtf8(g_pszDataFailed) + QLatin1Char('\n') + m_strFileError);
    if (CSettings::GetProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0, 0, 1) == 1) {
        if (m_ctx.runAutoExport)
            m_ctx.runAutoExport();
        else
            RunAutomaticTextExport(m_doc, m_ui);
    }
    m_doc.UpdateAllViews();
    m_ui.RestoreArrowCursor();
    return 1;
}

}  // namespace

CReadOutExtent ReadOutExtent(int b1, int b2, int b3, int nModelByte, int bStartRecord)
{
    CReadOutExtent e;
    unsigned nBase = 0;
    if ((nModelByte & 0x20) && b1 != 0x99)
        nBase = unsigned(b1 & 0x0F) * 32768u;
    nBase += unsigned(b3) * 128u;
    e.nPageEnd = b2 != 0 ? nBase + 128 : nBase;
    if (!(nModelByte & 0x20) && e.nPageEnd == 0 && bStartRecord)
        nBase = e.nPageEnd = 32768;  // small memory full and wrapped
    e.nDataEnd = nBase + unsigned(b2) / 2;
    return e;
}

int ReadOutLogger(CReadOutContext& ctx)
{
    CReadOut readOut(ctx);
    return readOut.Run();
}
