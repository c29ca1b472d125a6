// CSV export for scripts and spreadsheets: a stretch of the open set as
// RFC 4180 CSV in UTF-8, lines ending in CR LF, a header row ("point",
// "time", "1ch [°C]", "5ch [mV]" …), the time as ISO 8601 local time with
// its offset from UTC (2009-12-23T14:05:00+09:00), values as plain
// fixed-point numbers (23.5, -0.05), open and short marks as empty fields,
// and a last column "edited": the channels whose sample of the record the
// set's history says was changed, joined by "+" ("2+5"; empty otherwise).
#pragma once

#include "export/text_export.h"

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

// The header name of channel ch: "1ch [°C]", "5ch [mV]", "3ch" when its
// unit is neither.
QString CsvChannelName(const CKVPCDoc& doc, int ch);

// Writes records nFirst..nLast of the columns chosen into strOutPath,
// through a file that replaces it only when complete. Results as
// CTextExport::Run: 1 written; 0 the output could not be created; -1 a
// member could not be read or a write failed (message shown, the target
// left as it was); -2 refused (the output is a member of the set, or the
// range is not inside it).
// The time column's text of time value t (2009-12-23T14:05:00+09:00); empty
// when the C library cannot convert it.
QString CsvTimeText(int64_t t);

int RunCsvExport(const CKVPCDoc& doc, const CExportColumns& cols, uint32_t nFirst, uint32_t nLast,
                 const QString& strOutPath, CUiServices& ui);
