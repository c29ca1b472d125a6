// The auto-set choice: how the condition dialogs of the seven models and the
// monitor-condition dialog behave when they open (0 manual, 1 recall a stored
// set, 2 recall it and confirm by itself). Kept in the profile section
// "AutoSet" under the keys "KV2" … "KV7C" and "RMON"; a missing key or a value
// outside 0..2 reads as 0. CAutoSetKeys is also the form of CAutoSetDlg.
#pragma once

#include <QString>

// How a condition dialog opens; the numbers are the ones the keys store.
enum class EAutoSetMode { Manual = 0, Recall = 1, Automatic = 2 };
// A stored number as a mode: anything but 1 or 2 is manual.
EAutoSetMode AutoSetModeOf(int nStored);

struct CAutoSetRow {
    const char* pszCaption;  // UTF-8: "ＫＶ－２" …, "ﾘｱﾙﾀｲﾑﾓﾆﾀｰ"
    const char* pszKey;      // "KV2" …, "RMON"
    int nRadioFirst;         // ids of "マニュアル", "条件の呼出", "自動設定": first, +1, +2
};

class CAutoSetKeys {
public:
    enum { ROWS = 8 };
    static const char* Section() { return "AutoSet"; }
    // Rows in dialog order: KV2, KV5A, KV5B, KV5C, KV7A, KV7B, KV7C, RMON.
    static const CAutoSetRow& Row(int nRow);
    // The mode under a key ("KV7A", "RMON"), manual when missing or out of
    // range.
    static EAutoSetMode ReadMode(const QString& strKey);
    static void WriteMode(const QString& strKey, EAutoSetMode mode);

    // The eight modes of the dialog as stored numbers, -1 until loaded.
    int m_nMode[ROWS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    void Load();
    // Writes the eight keys in row order (a mode outside 0..2 is written as 0).
    void Store() const;
};
