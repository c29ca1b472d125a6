/*
 * Fills the About box with the program icon, two fixed lines of text and an OK button, each placed
 * by template coordinates inside a 250 by 55 client area.
 */
#include "app/about_dlg.h"

#include "app/tool_icons.h"

#include <QLabel>

const char* const ABOUT_TITLE = "KVPCのﾊﾞｰｼﾞｮﾝ情報";
const char* const ABOUT_VERSION = "ＫＶシリーズ用標準ソフト Ver.5.40";
const char* const ABOUT_SYSTEMS = "Windows Xp / Vista / Windows 7";

CAboutDlg::CAboutDlg(QWidget* pParent, CUiServices* pUi)
    : CDialog(100, QString::fromUtf8(ABOUT_TITLE), pParent, pUi)
{
}

void CAboutDlg::BuildControls()
{
    SetClientSize(250, 55);
    QLabel* pIcon = new QLabel;
    const QRect rcIcon = MapDialogRect(11, 14, 21, 20);
    pIcon->setPixmap(AppIcon().pixmap(QSize(32, 32)));
    pIcon->setAlignment(Qt::AlignCenter);
    AddControl(0, pIcon, 11, 14, 21, 20);
    // The minimum keeps the label from shrinking below its mapped cell, in which the pixmap is
    // centred.
    pIcon->setMinimumSize(rcIcon.size());
    AddStatic(QString::fromUtf8(ABOUT_VERSION), 40, 12, 160, 10);
    AddStatic(QString::fromUtf8(ABOUT_SYSTEMS), 40, 28, 160, 10);
    AddButton(IDOK, QStringLiteral("OK"), 208, 7, 32, 14, 1);
}
