// The content of the one-page report of a set: the texts of its head (set,
// model, device, period, start, end, records), the table of the statistics
// per channel against its limits, the line about the set's edit history and
// the signature lines. The page itself is drawn by the views.
#pragma once

#include "analysis/statistics.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class CKVPCDoc;

// What the report says about the set's edit history.
struct CReportHistory {
    int bHasHistory = 0;  // the set keeps a history
    int nEdits = 0;       // changes recorded in it
    int bVerified = 0;    // undoing them gives back the recorded files
};

// The set's edit history as the report states it: its changes, and whether
// the set verifies against it.
CReportHistory ReadReportHistory(const CKVPCDoc& doc);

struct CReportContent {
    QString strTitle;                          // "測定レポート"
    QList<QPair<QString, QString>> head;       // label, value
    QList<QStringList> table;                  // header row, then one row per channel
    QString strHistory;                        // "編集履歴: …"
    QStringList signatures;                    // "作成者", "確認者", "日付"
};

CReportContent BuildReportContent(const CKVPCDoc& doc, const CSetStats& st, const CReportHistory& history);

// "編集履歴: 0 件 (履歴なし)", "… 3 件 (検証済み)", "… 3 件 (検証できません)".
QString ReportHistoryText(const CReportHistory& history);
// A length of time as the report shows it: "0 秒", "12.5 秒", "1:02:03".
QString ReportDurationText(double dSeconds);
