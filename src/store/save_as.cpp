// Save As: copies the open set under a new name, file by file and window by
// window, without touching the document's windows or fields.
#include "store/document.h"

#include "platform/ui_services.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const char* const g_pszSameName = "開いているファイルと同名では保存できません。";
const char* const g_pszNotSaved = "名前を付けて保存できませんでした。";

// The path, absolute and cleaned, without the extension of its last part.
QString SetStem(const QString& strPath)
{
    QString str = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    int nSlash = int(str.lastIndexOf(QLatin1Char('/')));
    int nDot = int(str.lastIndexOf(QLatin1Char('.')));
    if (nDot > nSlash)
        str.truncate(nDot);
    return str;
}

}  // namespace

int CKVPCDoc::SaveSetAs(CUiServices* pUi)
{
    if (m_nDataState < 0 || !pUi)
        return 0;
    CFileChooserSpec spec;
    spec.strDefaultExt = QStringLiteral("cvt");
    spec.strDefaultName = QStringLiteral("TEMPDATA.cvt");
    spec.strFilter = QStringLiteral("Data Files (*.cvt)|*.cvt||");
    spec.bOverwritePrompt = 0;
    QString strPath;
    if (!pUi->ChooseSaveFile(spec, strPath) || strPath.isEmpty())
        return 0;
    return CopySetTo(strPath, pUi);
}

int CKVPCDoc::CopySetTo(const QString& strNewPath, CUiServices* pUi)
{
    if (m_nDataState < 0 || strNewPath.isEmpty() || m_strFileName.isEmpty())
        return 0;

    // Refused when the names are the same (letter case aside), and whenever a
    // member of the copy would be one of the open set's files under another
    // spelling (relative path, "./", symbolic or hard link): creating it would
    // truncate the very file being read.
    int bSame = SetStem(strNewPath).compare(SetStem(m_strFileName), Qt::CaseInsensitive) == 0;
    for (int i = 0; i < SET_FILES && !bSame; ++i)
        for (int j = 0; j < SET_FILES && !bSame; ++j)
            bSame = IsSameFile(::MemberPath(strNewPath, i), MemberPath(j));
    if (bSame) {
        if (pUi)
            pUi->MessageBox(QString::fromUtf8(g_pszSameName));
        return 0;
    }

    const uint32_t nCount = m_nRecordCount;
    const uint32_t nWindows = nCount / SET_WINDOW + (nCount % SET_WINDOW ? 1 : 0);
    int nResult = 1;

    // Headers, unchanged. A member whose header cannot be read is not
    // created, so the copy never holds a file made up of other data.
    int bCopy[SET_FILES] = {};
    for (int i = 0; i < SET_FILES; ++i) {
        if (i > 0 && m_nChannelUsed[i] != 1)
            continue;
        uint8_t byHeader[SET_HEADER_SIZE];
        if (ReadFileAt(MemberPath(i), 0, byHeader, SET_HEADER_SIZE, nullptr, nullptr) != FILE_OK ||
            CreateFileWith(::MemberPath(strNewPath, i), byHeader, SET_HEADER_SIZE) != FILE_OK) {
            nResult = -1;
            continue;
        }
        bCopy[i] = 1;
    }

    // Records, window by window.
    for (uint32_t w = 0; w < nWindows; ++w) {
        if (pUi)
            pUi->ShowStatus(QStringLiteral("名前を付けて保存  ") + QString::number(w) +
                            QStringLiteral(" ／ ") + QString::number(nWindows));
        const uint32_t nFirst = w * SET_WINDOW;
        const int n = int(std::min<uint32_t>(SET_WINDOW, nCount - nFirst));
        for (int i = 0; i < SET_FILES; ++i) {
            if (!bCopy[i])
                continue;
            const int s = RecordSize(i);
            const int64_t nOffset = SET_HEADER_SIZE + int64_t(nFirst) * s;
            uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
            int nRead = 0;
            ReadFileAt(MemberPath(i), nOffset, byBuf, n * s, &nRead, nullptr);
            nRead -= nRead % s;
            if (nRead > 0 && WriteFileAt(::MemberPath(strNewPath, i), nOffset, byBuf, nRead) != FILE_OK)
                nRead = 0;
            if (nRead != n * s) {
                bCopy[i] = 0;
                nResult = -1;
            }
        }
    }
    if (pUi) {
        pUi->ShowStatus(QStringLiteral("処理終了"));
        if (nResult < 0)
            pUi->MessageBox(QString::fromUtf8(g_pszNotSaved));
    }
    return nResult;
}
