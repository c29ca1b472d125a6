// The streaming half of an export: the set's chosen members read a page at a
// time through a record cursor of the stream's own (the document's windows
// stay as the views left them), and the output gathered into 64 KiB
// writes to a file that replaces its target only once complete. Any export
// format (tab-separated text, CSV) formats its lines between the two.
#pragma once

#include "platform/ui_services.h"
#include "platform/translation.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/record_cursor.h"
#include "store/set_files.h"

#include <QString>
#include <algorithm>
#include <cstdint>

class CExportStream {
public:
    enum {
        BUFFER_SIZE = 65536 + 1024,  // a full write and the longest line past it
        FLUSH_AT = 65536,
    };
    // (ui: the caller's; progress and messages stay the caller's to show)
    CExportStream(const CKVPCDoc& doc, CUiServices& /*ui*/) : m_doc(doc) {}

    // Opens the time file when bTime, and every channel with pbChannel[ch]
    // (1..8) set; the output out must be open. 1, or 0 with ErrorText().
    int Open(int bTime, const int* pbChannel, CReplaceFile& out);
    // The page of records holding nFirst .. nLast (within one page).
    // 0 when a member is shorter than the set or cannot be read: nothing of
    // it may be exported.
    int LoadRecords(uint32_t nFirst, uint32_t nLast);
    // The line buffer (BUFFER_SIZE bytes); Flush writes its first nBytes.
    char* Buffer() { return m_byBuffer; }
    int Flush(int nBytes);
    // Writes the rest and puts the output in place.
    int Finish(int nBytes);
    // What failed, for the message box: the first line says what the export
    // could not do, the next "PATH: reason".
    QString ErrorText() const { return m_strError; }

    // The export of records nFirst..nLast after Open (nOpened: its result):
    // the pages loaded in turn, one line a record formed by formLine(p, j, k)
    // (record j in page slot k, read with Time(k) and Sample(ch, k); it
    // returns the end of the line), the progress every 256 records, the
    // output put in place at the
    // end. nPending: bytes already in the buffer (a header row). Ends the
    // wait cursor the caller began; 1, or -1 after the failure's message.
    template <class FormLine>
    int Run(CUiServices& ui, int nOpened, uint32_t nFirst, uint32_t nLast, int nPending, FormLine formLine);

    // Slot k of the current page.
    int64_t Time(int k) const { return m_cursor.TimeAt(k); }
    int Sample(int ch, int k) const { return m_cursor.SampleAt(ch, k); }

private:
    int Fail(const QString& strWhat, const QString& strDetail);

    const CKVPCDoc& m_doc;
    CRecordCursor m_cursor{CRecordCursor::LONG_PAGE};
    CReplaceFile* m_pOut = nullptr;
    int m_bFile[SET_FILES] = {};
    QString m_strError;
    char m_byBuffer[BUFFER_SIZE];
};

template <class FormLine>
int CExportStream::Run(CUiServices& ui, int nOpened, uint32_t nFirst, uint32_t nLast, int nPending,
                       FormLine formLine)
{
    int nResult = nOpened;
    char* pBase = m_byBuffer;
    char* p = pBase + nPending;
    const uint64_t nTotal = uint64_t(nLast) - nFirst + 1;
    const QString strOfCount = Tr(QStringLiteral("／")) + QString::number(int64_t(m_doc.RecordCount()) - 1);
    const uint64_t nPageSize = uint64_t(m_cursor.PageSize());
    for (uint64_t w = nFirst; nResult == 1 && w <= nLast; w = (w & ~(nPageSize - 1)) + nPageSize) {
        const uint32_t nPage = uint32_t(w & ~(nPageSize - 1));
        const uint32_t nEnd = uint32_t(std::min<uint64_t>(nPage + nPageSize - 1, nLast));
        nResult = LoadRecords(uint32_t(w), nEnd);
        for (uint32_t j = uint32_t(w); nResult == 1; ++j) {
            p = formLine(p, j, int(j - nPage));
            *p++ = '\r';
            *p++ = '\n';
            if ((j & 0xFF) == 2) {
                ui.ShowProgress(int64_t(j - nFirst), int64_t(nTotal));
                ui.ShowStatus(Tr(QStringLiteral("データ変換中  ")) + QString::number(j) + strOfCount);
            }
            if (p - pBase >= FLUSH_AT) {
                nResult = Flush(int(p - pBase));
                p = pBase;
            }
            if (j == nEnd)
                break;
        }
    }
    if (nResult == 1)
        nResult = Finish(int(p - pBase));
    ui.ShowProgress(0, 0);
    ui.EndWaitCursor();
    if (nResult != 1) {
        ui.MessageBox(ErrorText());
        return -1;
    }
    ui.ShowStatus(QStringLiteral("変換終了"));
    return 1;
}
