// Serves an emulated logger on a pseudo-terminal, for the tty backend and for
// anything else that speaks to a serial port: kvpc-cli sim --pty.
#pragma once

#include "sim/sim_options.h"

#include <QString>
#include <atomic>
#include <functional>

// Opens a pseudo-terminal (raw, so bytes pass unchanged), calls onReady with
// the path of its terminal side (/dev/pts/N), then answers the bytes written
// there on the real clock until *pStop becomes non-zero. The converter faults
// (stuck, unplug) have no meaning here; stray bytes of the garbage fault are
// sent once at the start and after every completed transaction.
// 1 after a normal stop; 0 and a message when the terminal cannot be set up.
int RunSimPtyServer(const CSimOptions& opt, const std::function<void(const QString&)>& onReady,
                    const std::atomic<int>* pStop, QString* pstrError = nullptr);
