// Reading a logger's recording out into a new data set (menu command
// "温度計入力"): the data request, the memory stream with its time marks, the
// set's files, the opening of the new set and the automatic text export.
#pragma once

#include <csignal>
#include <functional>

class CLoggerLink;
class CKVPCDoc;
class CUiServices;

struct CReadOutContext {
    CLoggerLink* pLink = nullptr;
    CKVPCDoc* pDoc = nullptr;
    CUiServices* pUi = nullptr;
    bool* pbReading = nullptr;  // the view's m_bReading: true while the read-out runs
    // The automatic text export, run when "TextEx"/"Auto" is 1 after the new
    // set opened; null runs the export engine's automatic form.
    std::function<void()> runAutoExport;
    // Set (from a signal handler, say) to stop the read-out: the set is
    // finished with the records read so far.
    volatile std::sig_atomic_t* pbStop = nullptr;
};

// 1 the set was read and opened; 0 cancelled at the chooser; -1 failed (its
// message was shown); READOUT_STOPPED stopped through pbStop: the set holds
// the records read so far and is open (none: nothing was kept).
//
// Whatever ends a read-out after the set's files were created, the files hold
// the same number of records and headers that describe them (model,
// conditions, sensors, decimals, period, start time), so the set opens with
// everything that reached the disk. Before the logger is addressed the set
// is checked to be creatable; a file failure names the path and the reason.
enum { READOUT_STOPPED = -2 };
int ReadOutLogger(CReadOutContext& ctx);
