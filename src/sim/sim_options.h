// What the logger emulator is and does: its model, its recording, its clock,
// its converter and the faults it shows on request.
//
// Option string (after "sim:" in a device string, or for kvpc-cli sim):
//   MODEL[,key=value…]   the first bare word is the model; everything else is
//                        key=value. Numbers are decimal or 0x… hex; lists are
//                        numbers joined by "+" ("channels=1+2+8").
//
//   model=NAME      KV7A (default), KV7B, KV7C, KV5A, KV5B, KV5C, KV2
//   modelbyte=N     the model byte reported as is (0x1B, 0x1A …); overrides model
//   large=0|1       large memory (model byte bit 5, 0x80000 bytes); default 0
//   device=N        device number 0..255; default 1
//   mode=N          mode byte; default 0x20 (KV2 0x60)
//   interval=C      interval code (0x10, 0x3D …) or 1s 2s 3s 5s 10s 20s 30s 1min
//                   2min 3min 5min 10min 20min 30min 1h 2h 1/8s 1/4s 1/2s;
//                   default 0x10 (a code with bit 7 also turns streaming on)
//   channels=LIST   channels whose channel byte is on, or "all"; default all
//   points=N        points in the recording present at start; default 300
//   live=0|1        the recording present at start goes on growing; default 0
//   marks=N         a time mark before every Nth point; default 0 (none)
//   markat=LIST     time marks before the given points
//   markgap=S       seconds the logger's time base jumps at a mark; default 60
//   wrapped=0|1     memory full (small memory: address 0); default 0
//   fill=ff|00|9999 what the logger sends beyond the recording; default ff
//   empty=0|1       memory erased, no recording; default 0
//   stream=0|1      logger streams without clock bytes (interval bit 7)
//   clock=S         logger clock minus PC clock in seconds; default 0
//   virtual=0|1     kvpc-cli runs itself and the emulator on a virtual clock
//                   (time moves only while the program waits); default 0
//   latency=MS      reply delay after a PC byte; default 2
//   serial=TEXT     converter serial number, "none" for none; default KVUSB100
//   open=LIST       channels that read as an open sensor (0x80xx)
//   short=LIST      channels that read as a short circuit (0x7Fxx)
// Faults:
//   silent=N        no reply from byte N of a transaction on (bytes counted
//                   from 0: frame bytes, then clock or streamed bytes)
//   silentmem=N     no reply from memory byte N of a read-out stream on
//   late=MS         the reply to byte latestep of a transaction comes MS late
//   latestep=N      the byte that late applies to; default 5
//   faults=K        silent and late hit only the first K transactions
//                   (0 = every transaction, the default)
//   faultfrom=T     silent and late spare the transactions before number T
//                   (counted from 1; faults=K then counts from T); default 1
//   garbage=N       N stray bytes arrive after every open of the converter
//   badclock=0|1    the logger clock (block bytes 26..31) is not valid BCD
//   badmark=0|1     the first time mark has an invalid time group (a mark
//                   before the middle point is added when none is set)
//   busy=N          the first N monitor samples answer the busy mark 0x9999
//   monsilent=LIST  the monitor samples of LIST (numbered from 0) get no
//                   reply from frame byte 16 on (the PC times out)
//   ch1=RAW         channel 1 of monitor samples reads RAW (0..0xFFFF)
//   ch1for=N        ch1 applies to the first N monitor samples; 0 = all
//   stuck=N         the transmit queue never drains after N bytes written
//   unplug=N        after N bytes written the converter is gone (I/O errors)
#pragma once

#include <QString>
#include <vector>

struct CSimOptions {
    int nModelByte = 0x0A;
    QString strModelName = QStringLiteral("KV7A");
    int nDevice = 1;
    int nMode = -1;              // -1: the model's default
    int nIntervalCode = 0x10;
    int nChannelMask = -1;       // bit c-1 = channel c on; -1: all of the model's
    int nPoints = 300;
    int bLive = 0;
    int nMarkEvery = 0;
    std::vector<int> markAt;
    int nMarkGap = 60;
    int bWrapped = 0;
    int bLarge = 0;
    int nFill = 0xFF;            // 0xFF, 0x00 or 0x9999
    int bEmpty = 0;
    int bStream = 0;
    int nClockOffset = 0;        // seconds
    int bVirtualClock = 0;
    int nLatency = 2;            // ms
    QString strSerial = QStringLiteral("KVUSB100");
    int nOpenMask = 0;
    int nShortMask = 0;

    int nSilentAt = -1;
    int nSilentMemAt = -1;
    int nLateMs = 0;
    int nLateAt = 5;
    int nFaultTransactions = 0;
    int nFaultFrom = 1;
    int nGarbage = 0;
    int bBadClock = 0;
    int bBadMark = 0;
    int nBusy = 0;
    std::vector<int> monitorSilent;
    int nChannel1Raw = -1;       // -1: the usual samples
    int nChannel1For = 0;
    int nStuckAfter = -1;
    int nUnplugAfter = -1;
};

// Parses an option string into opt (which starts from the defaults). 1 on
// success; 0 and a message naming the offending key and value otherwise.
int ParseSimOptions(const QString& strArgs, CSimOptions& opt, QString* pstrError);

// Help text listing every option with its default, for kvpc-cli sim --help.
QString SimOptionsHelp();
