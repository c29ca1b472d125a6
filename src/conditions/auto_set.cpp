/*
 * Turns the stored number of each auto-set row into a mode and back, through the profile section.
 * The table kRows ties the rows to their keys, so Load and Store walk it in step with m_nMode, and
 * both pass the numbers through AutoSetModeOf.
 */
#include "conditions/auto_set.h"

#include "platform/settings.h"

namespace {

const CAutoSetRow kRows[CAutoSetKeys::ROWS] = {
    {"ＫＶ－２", "KV2", 1363},   {"ＫＶ－５Ａ", "KV5A", 1366}, {"ＫＶ－５Ｂ", "KV5B", 1369},
    {"ＫＶ－５Ｃ", "KV5C", 1372}, {"ＫＶ－７Ａ", "KV7A", 1375}, {"ＫＶ－７Ｂ", "KV7B", 1378},
    {"ＫＶ－７Ｃ", "KV7C", 1381}, {"ﾘｱﾙﾀｲﾑﾓﾆﾀｰ", "RMON", 1384},
};

}  // namespace

EAutoSetMode AutoSetModeOf(int nStored)
{
    switch (nStored) {
    case 1: return EAutoSetMode::Recall;
    case 2: return EAutoSetMode::Automatic;
    default: return EAutoSetMode::Manual;
    }
}

const CAutoSetRow& CAutoSetKeys::Row(int nRow)
{
    // An index outside the table is clamped: -1 gives the KV2 row and 8 the RMON row.
    return kRows[nRow < 0 ? 0 : (nRow >= ROWS ? ROWS - 1 : nRow)];
}

EAutoSetMode CAutoSetKeys::ReadMode(const QString& strKey)
{
    return AutoSetModeOf(CSettings::GetProfileInt(QString::fromLatin1(Section()), strKey, 0, 0, 2));
}

void CAutoSetKeys::WriteMode(const QString& strKey, EAutoSetMode mode)
{
    CSettings::WriteProfileInt(QString::fromLatin1(Section()), strKey, int(mode));
}

void CAutoSetKeys::Load()
{
    for (int i = 0; i < ROWS; ++i)
        m_nMode[i] = int(ReadMode(QString::fromLatin1(kRows[i].pszKey)));
}

void CAutoSetKeys::Store() const
{
    for (int i = 0; i < ROWS; ++i)
        WriteMode(QString::fromLatin1(kRows[i].pszKey), AutoSetModeOf(m_nMode[i]));
}
