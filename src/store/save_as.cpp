// Save As: copies the open set under a new name, file by file and window by
// window, without touching the document's windows or fields.
#include "store/document.h"

#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/set_files.h"
#include "store/set_journal.h"
#include "store/set_lengths.h"
#include "store/set_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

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
    if (!HasSet() || !pUi || !ConfirmUnevenSet(*this, pUi))
        return 0;
    const CFileChooserSpec spec = SetChooserSpec(0);
    QString strPath;
    if (!pUi->ChooseSaveFile(spec, strPath) || strPath.isEmpty())
        return 0;
    return CopySetTo(WithSetExtension(strPath), pUi);
}

int CKVPCDoc::CopySetTo(const QString& strNewPath, CUiServices* pUi)
{
    if (!HasSet() || strNewPath.isEmpty() || m_strFileName.isEmpty())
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

    // The copy is written beside its new name and replaces an earlier set
    // there as one (see CSetWriter), so a copy that fails or is killed
    // leaves the earlier set as it was, and a finished one holds no member
    // of it.
    int bCopy[SET_FILES] = {};
    for (int i = 0; i < SET_FILES; ++i)
        bCopy[i] = i == 0 || m_nChannelUsed[i] == 1;
    CSetReader source;
    auto fail = [&](const QString& strWhy) {
        if (pUi) {
            pUi->ShowProgress(0, 0);
            pUi->MessageBox(QString::fromUtf8(g_pszNotSaved) + QLatin1Char('\n') + strWhy);
        }
        return -1;
    };
    if (source.Open(m_strFileName, bCopy) != FILE_OK)
        return fail(source.ErrorText());
    // The headers are copied unchanged.
    uint8_t byHeader[SET_FILES][SET_HEADER_SIZE];
    for (int i = 0; i < SET_FILES; ++i)
        if (bCopy[i] && ReadFileAt(MemberPath(i), 0, byHeader[i], SET_HEADER_SIZE, nullptr, nullptr) != FILE_OK)
            return fail(FileErrorText(MemberPath(i)));
    CSetWriter target;
    if (target.Begin(strNewPath, bCopy, [&](int i, uint32_t, uint8_t* pby) { memcpy(pby, byHeader[i], SET_HEADER_SIZE); },
                     ESetWriteMode::Replace) != FILE_OK)
        return fail(target.ErrorText());
    // The set's other members (its edit history) go with it.
    for (QChar c : SetExtraMemberChars()) {
        const QString strExtra = SetMemberPathOf(m_strFileName, c);
        QFile extra(strExtra);
        if (!extra.exists())
            continue;
        if (!extra.open(QIODevice::ReadOnly))
            return fail(strExtra + QStringLiteral(": ") + extra.errorString());
        if (target.AddExtraMember(c, extra.readAll()) != FILE_OK)
            return fail(target.ErrorText());
    }

    // Records, window by window.
    int32_t nTimes[SET_WINDOW];
    int16_t nSamples[SET_FILES][SET_WINDOW];
    for (uint32_t w = 0; w < nWindows; ++w) {
        if (pUi) {
            pUi->ShowProgress(w, nWindows);
            pUi->ShowStatus(Tr(QStringLiteral("名前を付けて保存  ")) + QString::number(w) +
                            Tr(QStringLiteral(" ／ ")) + QString::number(nWindows));
        }
        const uint32_t nFirst = w * SET_WINDOW;
        const int n = int(std::min<uint32_t>(SET_WINDOW, nCount - nFirst));
        for (int i = 0; i < SET_FILES; ++i) {
            if (!bCopy[i])
                continue;
            uint8_t byBuf[SET_WINDOW * TIME_RECORD_SIZE];
            if (source.Read(i, nFirst, n, byBuf) != FILE_OK)
                return fail(source.ErrorText());
            UnpackRecords(i, byBuf, n, nTimes, nSamples[i]);
        }
        if (target.Append(n, nTimes, &nSamples[0][0], SET_WINDOW) != FILE_OK)
            return fail(target.ErrorText());
    }
    if (target.Finish() != FILE_OK)
        return fail(target.ErrorText());
    if (pUi) {
        pUi->ShowProgress(0, 0);
        pUi->ShowStatus(QStringLiteral("処理終了"));
    }
    return 1;
}
