// What the tests ask of the libusb-1.0 stand-in beyond libusb's own calls.
//
// The stand-in (built as libusb-1.0.so.0 in the build tree) plays FT232R
// converters for the real libftdi1. Which converters are plugged in comes from
// the environment variable KVPC_USB_STANDIN, read at every libusb_init and
// libusb_get_device_list, or from kvusb_standin_setup():
//
//   SERIAL[,key[=value]…][;SERIAL…]
//     tty=PATH     the converter's serial side: a tty (the emulator's
//                  pseudo-terminal) that the bytes written go to and the
//                  bytes received come from
//     denied       libusb_open fails with LIBUSB_ERROR_ACCESS
//     busy         claiming its interface fails with LIBUSB_ERROR_BUSY
//     gone         listed, but unplugged by the time it is opened
//     unplug=N     unplugged once N bytes have been written to it
//     product=HEX  USB product id (default 6001)
//
// A converter keeps its state (and its bus address) while its serial number
// stays in the setup.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// What the converter of one serial number was asked since it was set up.
struct KvUsbStandinStats {
    int nOpens;            // libusb_open calls that succeeded
    int nResets;           // SIO reset requests
    int nPurgeRx;          // receive buffer purges (chip to host)
    int nPurgeTx;          // transmit buffer purges
    int nBaudRequests;
    int nDataRequests;     // data bits, parity, stop bits
    int nFlowRequests;
    int nLatencyRequests;
    int nModemRequests;    // DTR/RTS
    int nInTransfers;      // bulk IN transfers
    int nStatusOnly;       // packets of the two status bytes alone
    int nMaxPacketData;    // most data bytes in one packet
    long nOutBytes;        // bytes written to the serial side
    int nBaudRate;         // the line as last set
    int nDataValue;
    int nFlowValue;
    int nLatencyMs;
    int bDtr;
    int bRts;
};

// Replaces the setup (same format as KVPC_USB_STANDIN) and zeroes the counts.
void kvusb_standin_setup(const char* pszSetup);
// 1 and the counts of that converter, 0 when it is not set up.
int kvusb_standin_stats(const char* pszSerial, struct KvUsbStandinStats* pStats);
// Pulls the converter out now: every transfer on it fails from then on.
void kvusb_standin_unplug(const char* pszSerial);

typedef void (*KvUsbStandinSetupFn)(const char*);
typedef int (*KvUsbStandinStatsFn)(const char*, struct KvUsbStandinStats*);
typedef void (*KvUsbStandinUnplugFn)(const char*);

#ifdef __cplusplus
}
#endif
