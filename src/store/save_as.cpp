// Save As: copies the open set under a new name, file by file and window by
// window, without touching the document's windows or fields.
#include "store/document.h"

#include "platform/ui_services.h"
#include "store/set_files.h"

#include <QDir>
#include <QFile>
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

CFileChooserSpec SetChooserSpec(int bOverwritePrompt)
{
    CFileChooserSpec spec;
    spec.strDefaultExt = QStringLiteral("cvt");
    spec.strDefaultName = QStringLiteral("TEMPDATA.cvt");
    spec.strFilter = QStringLiteral("Data Files (*.cvt)|*.cvt||");
    spec.bOverwritePrompt = bOverwritePrompt;
    return spec;
}

int CKVPCDoc::SaveSetAs(CUiServices* pUi)
{
    if (m_nDataState < 0 || !pUi)
        return 0;
    const CFileChooserSpec spec = SetChooserSpec(0);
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

    // Every member is copied into a temporary file beside its new name; only
    // when all of them are complete are they renamed into place, so a copy
    // that fails leaves no half set under the new name (and an earlier set
    // there as it was).
    int bCopy[SET_FILES] = {};
    for (int i = 0; i < SET_FILES; ++i)
        bCopy[i] = i == 0 || m_nChannelUsed[i] == 1;
    CSetReader source;
    CReplaceFile target[SET_FILES];
    QString strError;
    auto fail = [&](const QString& strWhy) {
        for (CReplaceFile& f : target)
            f.Abort();
        if (pUi) {
            pUi->ShowProgress(0, 0);
            pUi->MessageBox(QString::fromUtf8(g_pszNotSaved) + QLatin1Char('\n') + strWhy);
        }
        return -1;
    };
    if (source.Open(m_strFileName, bCopy) != FILE_OK)
        return fail(source.ErrorText());
    for (int i = 0; i < SET_FILES; ++i) {
        if (!bCopy[i])
            continue;
        uint8_t byHeader[SET_HEADER_SIZE];
        if (ReadFileAt(MemberPath(i), 0, byHeader, SET_HEADER_SIZE, nullptr, nullptr) != FILE_OK)
            return fail(FileErrorText(MemberPath(i)));
        if (target[i].Open(::MemberPath(strNewPath, i)) != FILE_OK ||
            target[i].WriteAt(0, byHeader, SET_HEADER_SIZE) != FILE_OK)
            return fail(target[i].ErrorText());
    }

    // Records, window by window.
    for (uint32_t w = 0; w < nWindows; ++w) {
        if (pUi) {
            pUi->ShowProgress(w, nWindows);
            pUi->ShowStatus(QStringLiteral("名前を付けて保存  ") + QString::number(w) +
                            QStringLiteral(" ／ ") + QString::number(nWindows));
        }
        const uint32_t nFirst = w * SET_WINDOW;
        const int n = int(std::min<uint32_t>(SET_WINDOW, nCount - nFirst));
        for (int i = 0; i < SET_FILES; ++i) {
            if (!bCopy[i])
                continue;
            const int s = RecordSize(i);
            uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
            if (source.Read(i, nFirst, n, byBuf) != FILE_OK)
                return fail(source.ErrorText());
            if (target[i].WriteAt(SET_HEADER_SIZE + int64_t(nFirst) * s, byBuf, n * s) != FILE_OK)
                return fail(target[i].ErrorText());
        }
    }
    for (int i = 0; i < SET_FILES; ++i)
        if (bCopy[i] && target[i].Commit() != FILE_OK)
            return fail(target[i].ErrorText());
    // A channel file of the set replaced under the new name, for a channel
    // the copy does not hold, would be read as the copy's own.
    for (int i = 1; i < SET_FILES; ++i) {
        const QString strStale = ::MemberPath(strNewPath, i);
        if (!bCopy[i] && QFileInfo::exists(strStale) && !QFile::remove(strStale)) {
            if (pUi) {
                pUi->ShowProgress(0, 0);
                pUi->MessageBox(QString::fromUtf8(g_pszNotSaved) + QLatin1Char('\n') + FileErrorText(strStale));
            }
            return -1;
        }
    }
    if (pUi) {
        pUi->ShowProgress(0, 0);
        pUi->ShowStatus(QStringLiteral("処理終了"));
    }
    return 1;
}
