// CAboutDlg: the About box (template 100) with the program icon, the product
// line and version, the supported systems and an OK button.
#pragma once

#include "platform/gui_dialog.h"

extern const char* const ABOUT_TITLE;    // "KVPCのﾊﾞｰｼﾞｮﾝ情報"
extern const char* const ABOUT_VERSION;  // "ＫＶシリーズ用標準ソフト Ver.5.40"
extern const char* const ABOUT_SYSTEMS;  // "Windows Xp / Vista / Windows 7"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr, CUiServices* pUi = nullptr);

protected:
    void BuildControls() override;
};
