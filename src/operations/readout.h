// Reading a logger's recording out into a new data set (menu command
// "温度計入力"): the data request, the memory stream with its time marks, the
// set's files, the opening of the new set and the automatic text export.
#pragma once

#include <functional>

class CLoggerLink;
class CKVPCDoc;
class CUiServices;

struct CReadOutContext {
    CLoggerLink* pLink = nullptr;
    CKVPCDoc* pDoc = nullptr;
    CUiServices* pUi = nullptr;
    int* pbReading = nullptr;  // the view's m_bReading: 1 while the read-out runs
    // The automatic text export, run when "TextEx"/"Auto" is 1 after the new
    // set opened; null runs the export engine's automatic form.
    std::function<void()> runAutoExport;
};

// 1 the set was read and opened; 0 cancelled at the chooser; -1 failed (its
// message was shown).
int ReadOutLogger(CReadOutContext& ctx);

// Word counts of a data request's header (bytes 1..3 address, 4 model byte)
// and its start-record flag; exposed for the tests.
struct CReadOutExtent {
    unsigned nDataEnd = 0;  // 16-bit words holding recorded data
    unsigned nPageEnd = 0;  // words to clock: the data end in whole 256-byte pages
};
CReadOutExtent ReadOutExtent(int b1, int b2, int b3, int nModelByte, int bStartRecord);
