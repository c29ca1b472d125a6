// Checking a data set against its edit history, and the history as a list.
//
// A set verifies when the chain of lines is intact (every change line holds
// the hash of the line before it), every change follows the one before it
// on the same sample, the files hold the samples the last changes wrote, and
// taking every change back gives each member the hash of the first line.
#pragma once

#include "store/set_history.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

enum { VERIFY_OK = 0, VERIFY_FAILED = 1, VERIFY_NO_HISTORY = 2 };

struct CVerifyResult {
    int nResult = VERIFY_OK;
    int nChanges = 0;      // change lines of the history
    QStringList findings;  // each member that differs, each line that breaks
};

// Verifies the set named by strSet (any member's path).
CVerifyResult VerifySetHistory(const QString& strSet);

// The changes of a history (its lines after the first) as a JSON array of
// objects with time, user, record, channel, before, after, reason, source.
QByteArray HistoryChangesJson(const std::vector<CHistoryLine>& lines);
// The same as rows of a readable table, a heading first.
QList<QStringList> HistoryChangesTable(const std::vector<CHistoryLine>& lines);
