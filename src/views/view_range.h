// The displayed time range and the value cursor over the view state, kept in
// several time units at once (see CViewState). Results: 0 done, -1 refused
// (nothing changed). Units 1 and 2 (date, clock) change nothing.
#pragma once

#include <QString>
#include <cstdint>

class CKVPCDoc;
struct CViewState;

// Makes v (in unit U) the start of the displayed range. In points: refused
// unless v is a record before the end (the end is not checked while range
// selection is on). In units 3..6: refused unless below the end; the start
// record is the first at or after that time (the record count when none).
int RangeSetStart(const CKVPCDoc& doc, CViewState& st, int U, int64_t v);
// Makes v the end of the range; refused unless above the start. The end may
// lie past the last record: its time then follows from the period.
int RangeSetEnd(const CKVPCDoc& doc, CViewState& st, int U, int64_t v);
// Puts the value cursor at v (points: the record, at most the last; units
// 3..6: the first record at or after that time, the last when past it). The
// document's top record becomes the cursor's record.
int CursorSetPos(CKVPCDoc& doc, CViewState& st, int U, int64_t v);
// Puts the cursor at the record under plot x (units 0 and 3..6).
void CursorSetFromX(CKVPCDoc& doc, CViewState& st, int x);

// The record under plot x, nearest first (units 0 to 2 by the points of
// the range, 3..6 by time); -1 without records.
int64_t RecordAtX(const CKVPCDoc& doc, const CViewState& st, int x);

// The status-bar text of the cursor position: the record index in units
// 0..2, the position in tenths of the unit with one decimal in units 3..6.
QString CursorReadoutText(const CViewState& st);

// Time of record nRecord from the time file (no window moves); 0 when it
// cannot be read.
int ReadRecordTime(const CKVPCDoc& doc, uint32_t nRecord, int64_t* pnTime);
// The first record whose time is at or after nTarget, searched from record
// 0; the record count when there is none.
uint32_t FindRecordAtOrAfter(const CKVPCDoc& doc, int64_t nTarget);
// Elements 3..6 of a range or cursor array from an absolute time (bEnd:
// rounded up, at least 1).
void SetElapsedFromTime(const CViewState& st, int64_t* pnArray, int64_t nTime, int bEnd);
