// The data set an acquisition (read-out, live monitor) writes: a set writer
// in backup mode whose headers are built from the document's fields as they
// stand, with the record count the writer asks for. An earlier set of the
// name stays as it is until the first records; then it waits under its
// backup name until the acquisition has ended with records.
#pragma once

#include <QString>

class CKVPCDoc;
class CSetWriter;
class CUiServices;

// The head line of every message of an acquisition that could not take its
// data or write its set.
inline constexpr char kDataFailed[] = "データを正しく取り込めません。";

// The start every acquisition shares: the save chooser for a set, the name
// made ".cvt", and the check that the set can be written, before the logger
// is asked for anything. 1 with *pstrPath; 0 when the user cancelled; -1
// after telling the user why the set cannot be written. The arrow cursor is
// back whenever it gives no path.
int ChooseAcquisitionSet(CUiServices& ui, QString* pstrPath);

// Begins writer w on strPath with the time file and every channel the
// document stores. FILE_OK or the writer's failure (its ErrorText).
int BeginAcquisitionSet(CSetWriter& w, CKVPCDoc& doc, const QString& strPath);
