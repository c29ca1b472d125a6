// The view's analysis commands: "統計" (the statistics dialog over the whole
// set or the range the graph shows), "警告範囲の設定" (the limits dialog,
// kept in the profile and shown on the graph) and the request the report
// print is made from.
#pragma once

#include "analysis/statistics.h"

#include <cstdint>

class CKVPCDoc;
class CUiServices;
class QWidget;
struct CViewState;

// The records the analysis covers: the range the graph shows, else the whole set.
void AnalysisRange(const CKVPCDoc& doc, const CViewState& st, uint32_t* pnFirst, uint32_t* pnLast);
// That range and the state's limits.
CStatsRequest ReportRequestOf(const CKVPCDoc& doc, const CViewState& st);

void RunStatisticsCommand(const CKVPCDoc& doc, const CViewState& st, CUiServices& ui, QWidget* pParent);
// 1 when the limits changed (kept for the set and as the default, and in st).
int RunLimitsCommand(const CKVPCDoc& doc, CViewState& st, CUiServices& ui, QWidget* pParent);
