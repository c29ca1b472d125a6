/*
 * Reads the chosen members of a set page by page and passes the formatted bytes on to the output
 * file. Open must come first, because it stores the output that Flush, Finish and Fail work on.
 * Failures here go through Fail, which records the text, aborts the output and returns 0 for the
 * caller to pass on.
 */
#include "export/export_stream.h"

#include "store/document.h"

namespace {
const char* const g_pszCannotRead = "データファイルを読み込めません。";
const char* const g_pszCannotWrite = "テキストファイルを書き込めません。";
}  // namespace

int CExportStream::Fail(const QString& strWhat, const QString& strDetail)
{
    m_strError = strWhat + QLatin1Char('\n') + strDetail;
    if (m_pOut)
        m_pOut->Abort();
    return 0;
}

int CExportStream::Open(int bTime, const int* pbChannel, CReplaceFile& out)
{
    m_pOut = &out;
    m_bFile[0] = bTime ? 1 : 0;
    for (int ch = 1; ch <= 8; ++ch)
        m_bFile[ch] = pbChannel[ch] ? 1 : 0;
    // Bit i stands for member i: the time file with channels 1 and 3 gives 1 + 2 + 8 = 11.
    unsigned nMembers = 0;
    for (int i = 0; i < SET_FILES; ++i)
        if (m_bFile[i])
            nMembers |= 1u << i;
    if (m_cursor.Open(m_doc.PathName(), m_doc.RecordCount(), nMembers) != FILE_OK)
        return Fail(QString::fromUtf8(g_pszCannotRead), m_cursor.ErrorText());
    return 1;
}

int CExportStream::LoadRecords(uint32_t nFirst, uint32_t nLast)
{
    m_cursor.Seek(nFirst);
    // Whatever lies past nLast in the page is not exported and may be missing.
    const int nNeeded = int(nLast - m_cursor.PageFirst()) + 1;
    for (int i = 0; i < SET_FILES; ++i)
        if (m_bFile[i] && (m_cursor.PageCount() == 0 || m_cursor.PageRead(i) < nNeeded))
            return Fail(QString::fromUtf8(g_pszCannotRead), m_cursor.MemberErrorText(i));
    return 1;
}

int CExportStream::Flush(int nBytes)
{
    if (nBytes > 0 && m_pOut->Write(m_byBuffer, nBytes) != FILE_OK)
        return Fail(QString::fromUtf8(g_pszCannotWrite), m_pOut->ErrorText());
    return 1;
}

int CExportStream::Finish(int nBytes)
{
    // Flush has already aborted the output and set the error text, so Commit must not follow.
    if (!Flush(nBytes))
        return 0;
    if (m_pOut->Commit() != FILE_OK)
        return Fail(QString::fromUtf8(g_pszCannotWrite), m_pOut->ErrorText());
    return 1;
}
