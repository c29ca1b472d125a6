// The data set an acquisition (read-out, live monitor) writes: a set writer
// in backup mode whose headers are built from the document's fields as they
// stand, with the record count the writer asks for. An earlier set of the
// name stays as it is until the first records; then it waits under its
// backup name until the acquisition has ended with records.
#pragma once

#include <QString>

class CKVPCDoc;
class CSetWriter;

// Begins writer w on strPath with the time file and every channel the
// document stores. FILE_OK or the writer's failure (its ErrorText).
int BeginAcquisitionSet(CSetWriter& w, CKVPCDoc& doc, const QString& strPath);
