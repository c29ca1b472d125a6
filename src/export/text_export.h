// Text export: a stretch of the open data set as a tab-separated text file,
// one line per record (record number, date and time, channel values), lines
// ending in CR LF, no header line. Also the "TextEx" profile settings and the
// automatic export that follows a read-out or a monitor run.
#pragma once

#include "store/fast_text.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

// The columns chosen for an export ("TextEx" keys "Point", "Time", "Ch1"…"Ch8"
// are stored inverted: 1 means the column is not chosen).
struct CExportColumns {
    int bPoint = 1;
    int bTime = 1;
    int bChannel[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};  // [1..8]
};

// "TextEx" settings: "Auto", "RmAuto", "Read" (0/1, default 0).
struct CExportFlags {
    int bAuto = 0;
    int bMonitorAuto = 0;
    int bRead = 0;
};
CExportFlags ReadExportFlags();
void WriteExportFlags(const CExportFlags& flags);
// The stored selection; a channel counts only when it is present
// (bPresent[ch] = 1).
CExportColumns ReadStoredColumns(const int* pbPresent);
void WriteStoredColumns(const CExportColumns& cols);

// First or last record as typed: only digits and "." are allowed; the digits
// before the first "." form the number; anything else gives 0.
uint32_t ParseRecordText(const QString& strText);

// The export output next to the set: the file name's extension (after its
// last ".") replaced by "txt", or ".txt" added when it has none. Folder names
// are never touched.
QString AutomaticExportPath(const QString& strSetPath);
// 1 when the path ends in "txt" or "TXT".
int HasTextExtension(const QString& strPath);

// One export of the open set.
class CTextExport {
public:
    explicit CTextExport(const CKVPCDoc& doc) : m_doc(doc) {}

    // The selection for this export (channels count only when stored).
    void Select(const CExportColumns& cols, uint32_t nFirst);

    // Writes records nFirst..nLast into strOutPath, through a temporary file
    // that replaces it only when complete. 1 written; 0 the output could not
    // be created (nothing said); -1 a member of the set could not be read
    // whole, or a write failed (message naming the file shown, the target
    // left as it was);
    // -2 refused (the output is a member of the set or not a text file;
    // message shown).
    int Run(const CExportColumns& cols, uint32_t nFirst, uint32_t nLast, const QString& strOutPath,
            CUiServices& ui);

    int m_bExportPoint = 0;
    int m_bExportTime = 0;
    int m_bExportChannel[9] = {};
    uint32_t m_nExportStart = 0;

private:
    const CKVPCDoc& m_doc;
    CLocalTimeCache m_timeText;
};

// Checks of the export choices, as the dialog makes them: 1 fine, else the
// message is shown and 0 returned.
int CheckExportChoice(const CExportColumns& cols, uint32_t nFirst, uint32_t nLast,
                      uint32_t nRecordCount, CUiServices& ui);

// The automatic export after a read-out or a monitor run, without a dialog:
// the stored selection, the whole set, the output next to the set. Ends with
// "変換終了" on the status bar.
int RunAutomaticTextExport(CKVPCDoc& doc, CUiServices& ui);
