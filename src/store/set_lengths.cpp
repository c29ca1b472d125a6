/*
 * Measures the set's files by size alone to find which holds the fewest and which the most whole
 * records. If the two counts differ, both files are named to the user, who decides whether to go
 * on.
 */
#include "store/set_lengths.h"

#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/document.h"

#include <QFileInfo>
#include <algorithm>

CMemberLengths MemberLengthsOf(const CKVPCDoc& doc)
{
    CMemberLengths m;
    if (!doc.HasSet())
        return m;
    for (int i = 0; i < SET_FILES; ++i) {
        int64_t nSize = 0;
        if ((i > 0 && doc.m_nChannelUsed[i] != 1) ||
            ReadFileAt(doc.MemberPath(i), 0, nullptr, 0, nullptr, &nSize) != FILE_OK)
            continue;
        // Integer division drops a record cut off at the end, and a file shorter than its header
        // counts as 0 records.
        const int64_t n = std::max<int64_t>(0, nSize - SET_HEADER_SIZE) / RecordSize(i);
        if (m.iShortest < 0 || n < m.nShortest)
            m.iShortest = i, m.nShortest = n;
        if (m.iLongest < 0 || n > m.nLongest)
            m.iLongest = i, m.nLongest = n;
    }
    return m;
}

int ConfirmUnevenSet(const CKVPCDoc& doc, CUiServices* pUi)
{
    const CMemberLengths m = MemberLengthsOf(doc);
    if (!m.IsUneven())
        return 1;
    // With no pUi there is nobody to agree, so an uneven set is refused.
    if (!pUi)
        return 0;
    return pUi->Question(Tr(QStringLiteral("このデータのファイルはデータ数が揃っていません。\n"
                                           "（%1 は %2 件、%3 は %4 件）\n"
                                           "全ファイルにある %2 件のデータで続けますか？"))
                             .arg(QFileInfo(doc.MemberPath(m.iShortest)).fileName())
                             .arg(m.nShortest)
                             .arg(QFileInfo(doc.MemberPath(m.iLongest)).fileName())
                             .arg(m.nLongest));
}
