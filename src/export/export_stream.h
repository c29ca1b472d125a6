// The streaming half of an export: the set's chosen members held open and
// read 256 records at a time into windows of the stream's own (the document's
// windows stay as the views left them), and the output gathered into 64 KiB
// writes to a file that replaces its target only once complete. Any export
// format (tab-separated text, CSV) formats its lines between the two.
#pragma once

#include "store/data_files.h"
#include "store/set_files.h"

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

class CExportStream {
public:
    enum {
        BUFFER_SIZE = 65536 + 1024,  // a full write and the longest line past it
        FLUSH_AT = 65536,
    };
    // (ui: the caller's; progress and messages stay the caller's to show)
    CExportStream(CKVPCDoc& doc, CUiServices& /*ui*/) : m_doc(doc) {}

    // Opens the time file when bTime, and every channel with pbChannel[ch]
    // (1..8) set; the output out must be open. 1, or 0 with ErrorText().
    int Open(int bTime, const int* pbChannel, CReplaceFile& out);
    // Records nFirst .. nFirst + nRecords - 1 (at most 256) of every open
    // member into slots 0.. of the windows. 0 when a member is shorter than
    // the set or cannot be read: nothing of it may be exported.
    int LoadRecords(uint32_t nFirst, int nRecords);
    // The line buffer (BUFFER_SIZE bytes); Flush writes its first nBytes.
    char* Buffer() { return m_byBuffer; }
    int Flush(int nBytes);
    // Writes the rest and puts the output in place.
    int Finish(int nBytes);
    // What failed, for the message box: the first line says what the export
    // could not do, the next "PATH: reason".
    QString ErrorText() const { return m_strError; }

    int32_t m_timeWindow[SET_WINDOW] = {};
    int16_t m_sampleWindow[SET_FILES][SET_WINDOW] = {};

private:
    int Fail(const QString& strWhat, const QString& strDetail);

    CKVPCDoc& m_doc;
    CSetReader m_reader;
    CReplaceFile* m_pOut = nullptr;
    int m_bFile[SET_FILES] = {};
    QString m_strError;
    char m_byBuffer[BUFFER_SIZE];
};
