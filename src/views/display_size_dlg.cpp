/*
 * Lets the user type the display size as text. OnInitDialog fills the field from m_nSize; OnOK
 * reads it back, LeadingDecimal converts it, and only an accepted size reaches the settings.
 */
#include "views/display_size_dlg.h"

#include "platform/settings.h"

#include <algorithm>
#include <climits>

// Whatever follows the digits is ignored: "120%" gives 120.
int LeadingDecimal(const QString& strText)
{
    int i = 0;
    const int n = int(strText.size());
    while (i < n && (strText[i] == QLatin1Char(' ') || strText[i] == QLatin1Char('\t')))
        ++i;
    int bNegative = 0;
    if (i < n && (strText[i] == QLatin1Char('-') || strText[i] == QLatin1Char('+')))
        bNegative = strText[i++] == QLatin1Char('-');
    int64_t v = 0;
    for (; i < n && strText[i] >= QLatin1Char('0') && strText[i] <= QLatin1Char('9'); ++i) {
        v = v * 10 + (strText[i].unicode() - '0');
        // Holding v just above INT_MAX keeps long digit strings from overflowing 64 bits, and the
        // clamp at the end still brings the result to the int limit.
        if (v > INT_MAX)
            v = int64_t(INT_MAX) + 1;
    }
    if (bNegative)
        v = -v;
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

CDisplaySizeDlg::CDisplaySizeDlg(int nSize, QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_DISPLAY_SIZE, QStringLiteral("表示サイズの設定"), pParent, pUi), m_nSize(nSize)
{
}

int CDisplaySizeDlg::OnInitDialog()
{
    if (m_nSize < 50 || m_nSize > 200)
        m_nSize = 100;
    m_strSize = QString::number(m_nSize);
    UpdateData(0);
    return 1;
}

void CDisplaySizeDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DISPLAY_SIZE, m_strSize);
    DDV_MaxChars(pDX, m_strSize, DISPLAY_SIZE_CHARS);
}

void CDisplaySizeDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    const int nSize = LeadingDecimal(m_strSize);
    if (nSize >= 50 && nSize <= 200) {
        m_nSize = nSize;
        CSettings::WriteProfileInt(QStringLiteral("GraphSize"), QStringLiteral("On_Off"), nSize);
    } else {
        // Empty or unreadable text converts to 0 and lands here; the dialog still closes with
        // IDOK.
        m_nSize = 100;
    }
    EndDialog(IDOK);
}

void CDisplaySizeDlg::BuildControls()
{
    SetClientSize(150, 48);
    AddStatic(QStringLiteral("表示サイズの指定"), 10, 8, 80, 10);
    AddEdit(IDC_DISPLAY_SIZE, 10, 22, 36, 12, EDIT_RIGHT);
    AddStatic(QStringLiteral("５０～２００％"), 52, 24, 60, 10);
    AddButton(IDOK, QStringLiteral("OK"), 102, 8, 40, 14, 1);
}
