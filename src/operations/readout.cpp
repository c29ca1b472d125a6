#include "operations/readout.h"
#include "export/text_export.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "link/memory_stream.h"
#include "operations/link_messages.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_files.h"
#include "store/set_history.h"
#include "store/value_format.h"
#include "store/set_writer.h"
#include "operations/acquisition_set.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace {

enum EOutcome { OUT_OK, OUT_TIMEOUT, OUT_DATA, OUT_FILE, OUT_STOPPED };

class CReadOut : private CStreamSink {
public:
    explicit CReadOut(CReadOutContext& ctx)
        : m_ctx(ctx), m_link(*ctx.pLink), m_doc(*ctx.pDoc), m_ui(*ctx.pUi)
    {
    }
    int Run();

private:
    void SetReading(bool b) { if (m_ctx.pbReading) *m_ctx.pbReading = b; }
    void Fail(EOutcome outcome);
    void FailBeforeFiles(const char* pszMessage);
    int CreateFiles();
    int WriteWindows();
    void FinishSet();
    void ShowProgress(unsigned nWord);
    EOutcome ReadStream();
    bool StopRequested() override;
    void OnSample(uint32_t nRecord, int64_t nTime, int nChannel, int16_t nRaw) override;
    bool OnPoint(uint32_t nRecord, int64_t nTime, bool bWhole, unsigned nWordsRead) override;
    bool OnDataEnd(uint32_t nRecords) override;

    CReadOutContext& m_ctx;
    CLoggerLink& m_link;
    CKVPCDoc& m_doc;
    CUiServices& m_ui;
    QString m_strCountText;  // the records to read, for the status text
    uint8_t m_byHeader[32] = {};
    CStreamLayout m_layout;
    unsigned m_nSlot = 0;      // next point's place in the paging window
    CSetWriter m_writer;       // the new set; an earlier one kept until the first records
    int m_bBegun = 0;          // m_writer begun and not yet finished
    uint32_t m_nWritten = 0;   // records every file holds
    QString m_strFileError;    // "PATH: reason" of a file failure
    uint32_t m_dwLastStatus = 0;
};

void CReadOut::FailBeforeFiles(const char* pszMessage)
{
    m_ui.EndWaitCursor();
    m_ui.MessageBox(QString::fromUtf8(pszMessage));
    m_link.CloseLoggerPort(0);
    // The logger's conditions are in the document by now: the set open
    // before is read again, so that it is shown as it is on disk.
    m_doc.DropAcquiredSet(true);
    SetReading(false);
}

void CReadOut::Fail(EOutcome outcome)
{
    // What reached the disk stays a valid set.
    FinishSet();
    m_ui.ShowProgress(0, 0);
    if (outcome == OUT_TIMEOUT) {
        m_ui.EndWaitCursor();
        m_ui.MessageBox(QStringLiteral("タイムアウトエラー。"));
        m_link.CloseLoggerPort(0);
    } else {
        QString strMessage = QString::fromUtf8(kDataFailed);
        if (outcome == OUT_FILE)
            strMessage += QLatin1Char('\n') + m_strFileError;
        m_ui.MessageBox(strMessage);
        m_link.CloseLoggerPort(4);
        m_ui.EndWaitCursor();
        m_ui.ShowStatus(QStringLiteral("終了"));
    }
    m_ui.RestoreArrowCursor();
    m_doc.DropAcquiredSet(true);
    SetReading(false);
}

// The set's writer on the chosen name: nothing is written until the first
// window of records, so a read-out that ends before it changes nothing.
int CReadOut::CreateFiles()
{
    m_doc.SetRecordCount(0);
    if (BeginAcquisitionSet(m_writer, m_doc, m_doc.PathName()) != FILE_OK) {
        m_strFileError = m_writer.ErrorText();
        return 0;
    }
    m_bBegun = 1;
    return 1;
}

// Appends the window's records to the set. After a failed write the set
// holds the records all of its files hold whole, and the read-out ends.
int CReadOut::WriteWindows()
{
    const int nResult = m_doc.AppendSlots(m_writer, 0, m_doc.WindowCount());
    m_nWritten = m_writer.Records();
    if (nResult != FILE_OK) {
        m_strFileError = m_writer.ErrorText();
        return 0;
    }
    return 1;
}

// A read-out that ends: the records of the window being filled are written
// and the headers get their final fields; the earlier set's backup goes
// once the new set holds records (with none, the earlier set was never
// touched).
void CReadOut::FinishSet()
{
    if (!m_bBegun)
        return;
    if (m_strFileError.isEmpty() && m_doc.RecordCount() > m_nWritten &&
        m_doc.WindowStart() == m_nWritten) {
        m_doc.SetWindowEnd(m_doc.RecordCount());
        WriteWindows();
    }
    m_doc.SetRecordCount(m_nWritten);
    if (m_writer.Finish() != FILE_OK && m_strFileError.isEmpty())
        m_strFileError = m_writer.ErrorText();
    // The set as it now stands begins its edit history.
    if (m_nWritten > 0 && m_writer.IsInPlace())
        StartHistoryOf(m_doc);
    m_bBegun = 0;
}

// The status text at the second point of every window and at least every
// half second, and the progress bar.
void CReadOut::ShowProgress(unsigned nWord)
{
    m_dwLastStatus = m_link.Clock()->GetTickCount();
    m_ui.ShowProgress(int64_t(nWord), int64_t(m_layout.extent.nPageEnd));
    m_ui.ShowStatus(Tr(QStringLiteral("データ読み込み中  ")) + QString::number(nWord / 8) +
                    Tr(QStringLiteral("／")) + m_strCountText);
}

bool CReadOut::StopRequested()
{
    return m_ctx.pbStop && *m_ctx.pbStop;
}

void CReadOut::OnSample(uint32_t, int64_t, int nChannel, int16_t nRaw)
{
    m_doc.PutSampleSlot(nChannel, m_nSlot, nRaw);
    m_doc.UpdateExtremes(nChannel, nRaw);
}

// The point's time goes into the window; a full window of whole points is
// written at once.
bool CReadOut::OnPoint(uint32_t, int64_t nTime, bool bWhole, unsigned nWordsRead)
{
    m_doc.PutTimeSlot(m_nSlot, int32_t(nTime));
    if (bWhole)
        m_doc.SetRecordCount(m_doc.RecordCount() + 1);
    ++m_nSlot;
    if (m_nSlot == 2 || m_link.Clock()->Elapsed(m_dwLastStatus) >= 500)
        ShowProgress(nWordsRead);
    if (m_nSlot == SET_WINDOW && bWhole) {
        m_doc.SetWindowEnd(m_doc.RecordCount());
        m_nSlot = 0;
        if (!WriteWindows())
            return false;
        m_doc.SetWindowStart(m_doc.WindowStart() + SET_WINDOW);
    }
    return true;
}

bool CReadOut::OnDataEnd(uint32_t)
{
    m_doc.SetWindowEnd(m_doc.RecordCount());
    return WriteWindows() != 0;
}

EOutcome CReadOut::ReadStream()
{
    m_doc.SetRecordCount(0);
    m_nSlot = 0;
    m_dwLastStatus = m_link.Clock()->GetTickCount();
    CLinkStreamSource source(m_link);
    switch (DecodeMemoryStream(m_layout, source, *this)) {
    case EStreamResult::Ok:
        return OUT_OK;
    case EStreamResult::MarkLost:
        return OUT_TIMEOUT;
    case EStreamResult::Stopped:
        return OUT_STOPPED;
    case EStreamResult::SinkFailed:
        return OUT_FILE;
    case EStreamResult::WordLost:
    case EStreamResult::BadMarkTime:
    case EStreamResult::TimeOverflow:
        break;
    }
    return OUT_DATA;
}

int CReadOut::Run()
{
    QString strPath;
    if (const int n = ChooseAcquisitionSet(m_ui, &strPath); n < 1)
        return n;

    if (!OpenLinkPort(m_link, m_ui))
        return -1;
    m_link.Clock()->Pause(200);
    LinkFrame header;
    if (m_link.RequestData(header) < 1) {
        m_ui.MessageBox(ConnectLoggerText());
        m_link.CloseLoggerPort(0);
        return -1;
    }
    std::memcpy(m_byHeader, header.data(), 32);

    m_ui.BeginWaitCursor();
    SetReading(true);
    m_doc.BeginAcquiredSet(strPath);

    uint8_t byFirst[16] = {};
    if (m_link.ReadStream(byFirst, 16) < 1) {
        Fail(OUT_TIMEOUT);
        return -1;
    }
    m_layout = StreamLayoutOf(m_byHeader, byFirst, m_link.Clock()->Now().toSecsSinceEpoch());
    m_doc.SetAcquisition(m_layout.nFirstTime, m_byHeader[CB_MODEL], m_byHeader[CB_DEVICE], m_layout.byStart[TR_MODE],
                         m_layout.byStart[TR_INTERVAL]);

    if (m_layout.extent.nDataEnd == 0) {
        FailBeforeFiles("記録したデータがありません。");
        return -1;
    }
    if (m_layout.nClockError != 0 || m_layout.nStartError != 0) {
        FailBeforeFiles("ＫＶシリーズの時間データが異常です。");
        return -1;
    }
    m_strCountText = FixedText(m_layout.extent.nDataEnd / 8, 0);

    // The set's channels, then its files.
    for (int ch = 1; ch <= 8; ++ch) {
        const int nFlag = m_layout.nChannel[ch];
        m_doc.SetChannelUsed(ch, nFlag);
        m_doc.ResetExtremes(ch);
        if (nFlag == STREAM_CHANNEL_STORED)
            m_doc.SetChannelSensor(ch, m_byHeader[CB_CHANNEL + ch - 1], nullptr);
    }
    if (!CreateFiles()) {
        Fail(OUT_FILE);
        return -1;
    }

    EOutcome outcome = ReadStream();
    if (outcome == OUT_STOPPED) {
        m_link.CloseLoggerPort(0);
        FinishSet();
        m_ui.ShowProgress(0, 0);
        m_ui.EndWaitCursor();
        SetReading(false);
        m_ui.ShowStatus(QStringLiteral("終了"));
        if (m_nWritten > 0)
            m_doc.OpenAcquiredSet();
        else
            m_doc.DropAcquiredSet(true);
        m_ui.RestoreArrowCursor();
        return READOUT_STOPPED;
    }
    if (outcome != OUT_OK) {
        Fail(outcome);
        return -1;
    }

    m_link.CloseLoggerPort(4);
    m_ui.ShowProgress(0, 0);
    m_ui.EndWaitCursor();
    SetReading(false);
    m_ui.ShowStatus(QStringLiteral("終了"));
    FinishSet();
    // A recording without a record wrote no set: the one open before stays.
    if (m_nWritten > 0)
        m_doc.OpenAcquiredSet();
    else
        m_doc.DropAcquiredSet(true);
    if (!m_strFileError.isEmpty())
        m_ui.MessageBox(QString::fromUtf8(kDataFailed) + QLatin1Char('\n') + m_strFileError);
    if (m_nWritten > 0 && CSettings::GetProfileInt(QStringLiteral("TextEx"), QStringLiteral("Auto"), 0, 0, 1) == 1) {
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

int ReadOutLogger(CReadOutContext& ctx)
{
    CReadOut readOut(ctx);
    return readOut.Run();
}
