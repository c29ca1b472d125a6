// CMeasurementInfoDlg: the measurement conditions of the open set (template
// 147, "ＫＶ シリーズの計測条件"): name, period, start, number of records,
// device number, synchronisation and one line per channel with its sensor,
// maximum, minimum and unit. It only displays; OK closes it.
#pragma once

#include "platform/gui_dialog.h"

#include <QString>
#include <cstdint>

class CKVPCDoc;
class CUiServices;

enum {
    IDD_MEASUREMENT_INFO = 147,
    IDC_INFO_CH1 = 1272,   // channel lines: 1272, then 1274..1280 for 2ch..8ch
    IDC_INFO_NAME = 1281,
    IDC_INFO_PERIOD = 1282,
    IDC_INFO_START = 1283,
    IDC_INFO_COUNT = 1284,
    IDC_INFO_DEVICE = 1285,
    IDC_INFO_SYNC = 1286,
};

// Control id of the line of channel ch (1..8).
int InfoChannelControl(int ch);

class CMeasurementInfoDlg : public CDialog {
public:
    explicit CMeasurementInfoDlg(QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    // What the command hands over from the document.
    void FillFromDocument(const CKVPCDoc& doc);

    // ---- handed over ----
    QString m_strName;       // data name
    QString m_strStart;      // start date, CR LF, two spaces, start time
    QString m_strDevice;     // "No.=3  "
    QString m_strSync;       // "SYNC=0 P/L=0 H/L=0 "
    uint32_t m_nRecordCount = 0;
    uint32_t m_nPeriodMs = 0;
    int m_nModelCode = 0;
    int m_nChannelFlag[9] = {};  // [1..8]
    int32_t m_nMax[9] = {};
    int32_t m_nMin[9] = {};
    int m_nDecimals[9] = {};
    int m_nSensorCode[9] = {};
    QString m_strUnit[9];        // two characters each

    // ---- shown ----
    QString m_strCount;
    QString m_strPeriod;
    QString m_strChannel[9];

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The texts shown, from the fields handed over (OnInitDialog calls it).
    void BuildTexts();

protected:
    void BuildControls() override;

private:
    void AddColumnHeads();
};

// Command 32775: the dialog for the open set, modal. 0 when no set is open.
int RunMeasurementInfoCommand(CKVPCDoc& doc, CUiServices& ui, QWidget* pParent);
