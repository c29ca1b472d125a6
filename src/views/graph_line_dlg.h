// CGraphLineDlg: colour and line kind of each channel's trace, for the screen
// and for the printer (template 150, "グラフの線種選択"). It keeps working
// copies of the sixteen profile pairs and writes all of them on "設定"; the
// graph re-reads them on every update before a repaint.
#pragma once

#include "platform/gui_dialog.h"

class CUiServices;

enum {
    IDD_GRAPH_LINE = 150,
    IDC_LINE_SCREEN = 1387,   // "ディスプレー", group start
    IDC_LINE_PRINTER = 1419,  // "印刷"
    IDC_LINE_CH1 = 1389,      // 1389..1396 "1ch".."8ch"
    IDC_LINE_COLOR_A = 1397,  // 1397..1405 "Ａ".."Ｉ"
    IDC_LINE_COLOR_J = 1420,  // "Ｊ"
    IDC_LINE_COLOR_K = 1407,  // 1407..1414 "Ｋ".."Ｒ"
    IDC_LINE_KIND_THIN = 1415,  // 1415..1418 "細線" "中線" "太線" "極太線"
    IDC_LINE_SWATCH_A = 1320,   // 1320..1337 swatches of "Ａ".."Ｒ"
    IDC_LINE_DEFAULT = 1360,    // "ﾃﾞﾌｫﾙﾄ"
    LINE_DIALOG_COLORS = 18,
};

// Control id of the radio of colour k (0..17), of its swatch.
int LineColorControl(int k);
int LineSwatchControl(int k);

// The default colour of channel ch (1..8) on the screen (0) or printer (1).
int DefaultLineColor(int nTarget, int ch);

class CGraphLineDlg : public CDialog {
public:
    explicit CGraphLineDlg(QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

    int m_nTarget = -1;    // 0 screen, 1 printer
    int m_nChannel = -1;   // 0..7
    int m_nColor = -1;     // 0..17, -1 no colour button chosen
    int m_nLineKind = -1;  // 0..3
    // Working copies, [0] screen, [1] printer, by channel index 0..7.
    int m_nLineColor[2][8] = {};
    int m_nLineKindOf[2][8] = {};

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int nId, int nCode) override;

    // The sixteen pairs from the profile.
    void ReadSettings();
    // All 32 values into the profile.
    void WriteSettings() const;
    // "ﾃﾞﾌｫﾙﾄ": the default pairs (nothing stored).
    void SetDefaults();
    // The colour and line radios from the pair of the current target and channel.
    void LoadChoice();
    // The chosen colour and line into the pair of the current target and channel.
    void StoreChoice();
    // Swatches repainted.
    void RepaintSwatches();

protected:
    void BuildControls() override;
};
