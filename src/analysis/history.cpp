/*
 * Replaces one stored sample of a set and records the change in the set's history. ChangeSample
 * reads the old sample from the channel file, opens the history or starts one, appends the change
 * line and only then writes the new sample. Each step can be taken back if a later one fails, so
 * the order matters. The two helpers supply text for the line: the sample as displayed, and the
 * user when the caller names none.
 */
#include "analysis/history.h"

#include "store/data_files.h"
#include "store/document.h"
#include "store/set_history.h"
#include "store/value_format.h"

#include <QFile>
#include <pwd.h>
#include <unistd.h>

QString HistorySampleText(int nRaw, int nDecimals)
{
    return SampleText(nRaw, nDecimals).trimmed();
}

QString LoginName()
{
    // The account of the effective user id comes first; USER counts only when that account has no
    // name, and the bare id when USER is empty as well.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString str = qEnvironmentVariable("USER");
    return str.isEmpty() ? QString::number(geteuid()) : str;
}

int ChangeSample(CKVPCDoc& doc, const CSampleEdit& edit, int16_t* pnBefore, QString* pstrError)
{
    const int ch = edit.nChannel;
    // Records count from 0, so in a set of 100 the last one accepted is 99. The range test stands
    // first so that ChannelUsed is asked about 1 to 8 only.
    if (ch < 1 || ch > 8 || doc.ChannelUsed(ch) != 1 || edit.nRecord >= doc.RecordCount())
        return EDIT_REFUSED;
    const QString strMember = doc.MemberPath(ch);
    const int64_t nOffset = SET_HEADER_SIZE + int64_t(edit.nRecord) * SAMPLE_SIZE;
    // What the file holds, not what a window may still show, is replaced.
    uint8_t by[SAMPLE_SIZE];
    int nRead = 0;
    if (ReadFileAt(strMember, nOffset, by, SAMPLE_SIZE, &nRead, nullptr) != FILE_OK || nRead != SAMPLE_SIZE) {
        if (pstrError)
            *pstrError = FileErrorText(strMember);
        return EDIT_FAILED;
    }
    const int16_t nBefore = int16_t(GetLe16(by));
    if (pnBefore)
        *pnBefore = nBefore;
    // Returns before the history is opened, so an unchanged sample neither starts a history nor
    // adds a line; *pnBefore is already filled.
    if (nBefore == edit.nRaw)
        return EDIT_UNCHANGED;

    CHistoryAppender history;
    int bStarted = 0;
    int nOpened = history.Open(doc.PathName(), pstrError);
    if (nOpened == HISTORY_NONE) {
        if (StartSetHistory(doc, pstrError) != HISTORY_OK)
            return EDIT_FAILED;
        // Set only after this call has created the history, so takeBackStart cannot remove one
        // that was there before.
        bStarted = 1;
        nOpened = history.Open(doc.PathName(), pstrError);
    }
    const auto takeBackStart = [&] {
        if (bStarted)
            RemoveFile(HistoryPathOf(doc.PathName()));
    };
    if (nOpened != HISTORY_OK) {
        takeBackStart();
        return EDIT_FAILED;
    }
    CHistoryChange change;
    change.strTime = HistoryTimeNow();
    change.strUser = edit.strUser.isEmpty() ? LoginName() : edit.strUser;
    change.nRecord = edit.nRecord;
    change.nChannel = ch;
    change.strBefore = HistorySampleText(nBefore, doc.Decimals(ch));
    change.strAfter = HistorySampleText(edit.nRaw, doc.Decimals(ch));
    // Raw samples go into the line as their 16-bit pattern: -2 is kept as 65534.
    change.nBeforeRaw = uint16_t(nBefore);
    change.nAfterRaw = uint16_t(edit.nRaw);
    change.strReason = edit.strReason;
    change.strSource = edit.strSource;
    if (history.Append(HistoryChangeLine(change, history.LastLineHash()), pstrError) != HISTORY_OK) {
        takeBackStart();
        return EDIT_FAILED;
    }
    // The line is on the disk; now the sample. Should that fail, the line
    // goes again, and so does a history started for it.
    if (doc.WriteSampleAt(ch, edit.nRecord, edit.nRaw) != FILE_OK || SyncFileData(strMember) != FILE_OK) {
        if (pstrError)
            *pstrError = FileErrorText(strMember);
        (void)doc.WriteSampleAt(ch, edit.nRecord, nBefore);
        // By now the old sample has been written back; the line goes next, and last the whole
        // history if it was started here.
        history.TakeBack();
        takeBackStart();
        return EDIT_FAILED;
    }
    return EDIT_DONE;
}
