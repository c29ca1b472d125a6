/*
 * Writes records of the open set as lines of text and keeps the export settings in the profile.
 * CTextExport::Run checks the target and the range, opens the replacing file, and hands
 * CExportStream a lambda that forms one line per record. RunAutomaticTextExport builds the same
 * call from the stored columns and the whole set, after CheckExportChoice has passed them.
 */
#include "export/text_export.h"
#include "export/export_stream.h"
#include "platform/settings.h"
#include "platform/ui_services.h"
#include "store/data_files.h"
#include "store/document.h"
#include "store/fast_text.h"
#include "store/set_files.h"
#include "store/value_format.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("TextEx");

int ReadFlag(const char* pszKey, int nDefault)
{
    return CSettings::GetProfileInt(kSection, QString::fromLatin1(pszKey), nDefault, 0, 1);
}
}  // namespace

CExportFlags ReadExportFlags()
{
    CExportFlags f;
    f.bAuto = ReadFlag("Auto", 0);
    f.bMonitorAuto = ReadFlag("RmAuto", 0);
    f.bRead = ReadFlag("Read", 0);
    return f;
}

void WriteExportFlags(const CExportFlags& f)
{
    CSettings::WriteProfileInt(kSection, QStringLiteral("Auto"), f.bAuto ? 1 : 0);
    CSettings::WriteProfileInt(kSection, QStringLiteral("RmAuto"), f.bMonitorAuto ? 1 : 0);
    CSettings::WriteProfileInt(kSection, QStringLiteral("Read"), f.bRead ? 1 : 0);
}

CExportColumns ReadStoredColumns(const int* pbPresent)
{
    // The default of 1 means not chosen, so with nothing stored every column is off and
    // CheckExportChoice refuses the export.
    CExportColumns c;
    c.bPoint = ReadFlag("Point", 1) != 1;
    c.bTime = ReadFlag("Time", 1) != 1;
    for (int ch = 1; ch <= 8; ++ch)
        c.bChannel[ch] = ReadFlag(QStringLiteral("Ch%1").arg(ch).toLatin1().constData(), 1) != 1 &&
                         pbPresent[ch];
    return c;
}

void WriteStoredColumns(const CExportColumns& c)
{
    for (int ch = 1; ch <= 8; ++ch)
        CSettings::WriteProfileInt(kSection, QStringLiteral("Ch%1").arg(ch), c.bChannel[ch] ? 0 : 1);
    CSettings::WriteProfileInt(kSection, QStringLiteral("Point"), c.bPoint ? 0 : 1);
    CSettings::WriteProfileInt(kSection, QStringLiteral("Time"), c.bTime ? 0 : 1);
}

uint32_t ParseRecordText(const QString& strText)
{
    uint64_t n = 0;
    int bInteger = 1;
    for (QChar c : strText) {
        if (c == QLatin1Char('.')) {
            bInteger = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Digits stop being added once n reaches 2^32, so n stays below 43 billion and cannot
            // overflow however long the text is. "12.7" gives 12, and an empty text gives 0.
            if (bInteger && n < 0x100000000ull)
                n = n * 10 + uint64_t(c.unicode() - '0');
        } else {
            return 0;
        }
    }
    // Limiting instead of truncating keeps a huge entry huge: 4294967296 would otherwise wrap to 0
    // and pass as a valid record.
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(n);
}

QString AutomaticExportPath(const QString& strSetPath)
{
    int nSlash = int(strSetPath.lastIndexOf(QLatin1Char('/')));
    int nDot = int(strSetPath.lastIndexOf(QLatin1Char('.')));
    // A dot before the last slash belongs to a folder: "/a.b/run.dat" becomes "/a.b/run.txt",
    // while "/a.b/run" becomes "/a.b/run.txt" by appending.
    if (nDot > nSlash)
        return strSetPath.left(nDot + 1) + QStringLiteral("txt");
    return strSetPath + QStringLiteral(".txt");
}

int HasTextExtension(const QString& strPath)
{
    return strPath.endsWith(QLatin1String("txt")) || strPath.endsWith(QLatin1String("TXT"));
}

void CTextExport::Select(const CExportColumns& cols, uint32_t nFirst)
{
    m_bExportPoint = cols.bPoint ? 1 : 0;
    m_bExportTime = cols.bTime ? 1 : 0;
    // A ticked channel that the set does not hold is dropped here, so the stream is not asked to
    // open its file.
    for (int ch = 1; ch <= 8; ++ch)
        m_bExportChannel[ch] = (cols.bChannel[ch] && m_doc.ChannelUsed(ch) == 1) ? 1 : 0;
    m_nExportStart = nFirst;
}

int CheckExportChoice(const CExportColumns& c, uint32_t nFirst, uint32_t nLast, uint32_t nRecordCount,
                      CUiServices& ui)
{
    int bAny = c.bPoint || c.bTime;
    for (int ch = 1; ch <= 8; ++ch)
        bAny = bAny || c.bChannel[ch];
    if (!bAny) {
        ui.MessageBox(QStringLiteral("変換するデータの指定がありません。"));
        return 0;
    }
    if (nLast < nFirst) {
        ui.MessageBox(QStringLiteral("ポイント数の大小関係が正しくありません。"));
        return 0;
    }
    // nFirst is at most nLast by now, so this one test bounds both ends. A set of 100 records
    // allows 0 to 99.
    if (nLast >= nRecordCount) {
        ui.MessageBox(QStringLiteral("終了ポイントが大きすぎます。"));
        return 0;
    }
    return 1;
}

int CTextExport::Run(const CExportColumns& cols, uint32_t nFirst, uint32_t nLast,
                     const QString& strOutPath, CUiServices& ui)
{
    if (!HasTextExtension(strOutPath)) {
        ui.MessageBox(QStringLiteral("テキストファイル (*.txt) を指定してください。"));
        return -2;
    }
    // A set may itself be named *.txt: its own files are never the output.
    for (int i = 0; i < SET_FILES; ++i) {
        if (IsSameFile(strOutPath, m_doc.MemberPath(i))) {
            ui.MessageBox(QStringLiteral("開いているファイルと同名では保存できません。"));
            return -2;
        }
    }
    // An empty set always stops here, since no nLast is below a count of 0.
    if (nLast >= m_doc.RecordCount() || nLast < nFirst)
        return -2;
    // The output is written beside the target and put in its place only when
    // complete, so a failed export leaves an earlier file as it was.
    CReplaceFile out;
    // Returning 0 without a message leaves it to the caller whether to report this or to end
    // silently.
    if (QFileInfo(strOutPath).isDir() || out.Open(strOutPath) != FILE_OK)
        return 0;

    Select(cols, nFirst);
    // CExportStream::Run ends this wait cursor on success and on failure, so nothing may return
    // between here and that call.
    ui.BeginWaitCursor();
    CExportStream stream(m_doc, ui);
    // A failed Open is not handled here: Run receives the result, skips the records, ends the wait
    // cursor and shows the message.
    const int nOpened = stream.Open(m_bExportTime, m_bExportChannel, out);
    return stream.Run(ui, nOpened, nFirst, nLast, 0, [&](char* p, uint32_t j, int k) {
        char* const pLine = p;
        if (m_bExportPoint)
            p += AppendDecimal(p, j);
        if (m_bExportTime) {
            // A tab is written only when the line already holds text, so a line does not start
            // with one when the record number is not chosen.
            if (p != pLine)
                *p++ = '\t';
            if (m_timeText.At(stream.Time(k)))
                p += m_timeText.AppendExportText(p);
        }
        for (int ch = 1; ch <= 8; ++ch) {
            if (!m_bExportChannel[ch])
                continue;
            if (p != pLine)
                *p++ = '\t';
            p += AppendSampleText(p, stream.Sample(ch, k), m_doc.Decimals(ch));
        }
        return p;
    });
}

int RunAutomaticTextExport(CKVPCDoc& doc, CUiServices& ui)
{
    // The count must be tested first: RecordCount() - 1 below is unsigned and would wrap to
    // 4294967295 for an empty set.
    if (doc.RecordCount() == 0 || !doc.HasSet()) {
        ui.ShowStatus(QStringLiteral("変換終了"));
        return 0;
    }
    int bPresent[9] = {};
    for (int ch = 1; ch <= 8; ++ch)
        bPresent[ch] = doc.ChannelUsed(ch) == 1;
    CExportColumns cols = ReadStoredColumns(bPresent);
    if (!CheckExportChoice(cols, 0, doc.RecordCount() - 1, doc.RecordCount(), ui)) {
        ui.ShowStatus(QStringLiteral("変換終了"));
        return 0;
    }
    CTextExport job(doc);
    int n = job.Run(cols, 0, doc.RecordCount() - 1, AutomaticExportPath(doc.MemberPath(0)), ui);
    if (n == 0)
        return 0;  // output not created: the export ends silently
    return n;
}
