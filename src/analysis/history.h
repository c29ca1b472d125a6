// The one way a sample of a data set is changed: the table (Enter), its undo
// (Ctrl+Z) and "kvpc-cli edit" all call ChangeSample, which writes the sample
// into its channel file and appends the change to the set's history (see
// store/set_history.h). A set without a history gets one first, holding the
// hashes of its files as they stood before the change.
//
// Results: EDIT_* codes; on EDIT_FAILED *pstrError = "PATH: reason" and the
// channel file and the history are as they were.
#pragma once

#include <QString>
#include <cstdint>

class CKVPCDoc;

enum { EDIT_DONE = 1, EDIT_UNCHANGED = 2, EDIT_REFUSED = 0, EDIT_FAILED = -1 };

struct CSampleEdit {
    int nChannel = 0;  // 1..8, a stored channel
    uint32_t nRecord = 0;
    int16_t nRaw = 0;  // the new sample
    QString strReason;
    QString strSource;  // "table", "undo", "cli"
    QString strUser;    // empty: the login name
};

// Writes edit.nRaw as the sample of the open set's channel at the record
// (the document's window follows when it holds the record) and appends the
// change to the history. EDIT_UNCHANGED (nothing written) when the file
// already holds that sample; EDIT_REFUSED for a channel not stored or a
// record past the set. *pnBefore (may be null) = the sample replaced.
[[nodiscard]] int ChangeSample(CKVPCDoc& doc, const CSampleEdit& edit, int16_t* pnBefore, QString* pstrError);

// The sample as the table shows it, without padding ("12.50", "open", "short").
QString HistorySampleText(int nRaw, int nDecimals);

// The login name of the user running the program.
QString LoginName();
