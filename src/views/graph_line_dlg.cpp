/*
 * Lets the user choose a palette colour and line kind per channel, separately for screen and
 * printer. The profile is read once into working copies when the dialog opens; the radios show the
 * pair of the current target and channel, and a click on a colour or line radio goes straight into
 * that pair. Only OnOK writes the copies back, so leaving the dialog another way discards the
 * changes. The handlers follow one order: fetch the radios with UpdateData(1), change the state,
 * then show it with UpdateData(0).
 */
#include "views/graph_line_dlg.h"

#include "platform/settings.h"
#include "views/paint_options.h"
#include "views/view_settings.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const int g_nPrintDefault[8] = {17, 1, 2, 9, 4, 5, 6, 10};

// Channels count from 1 in the section names: channel 3 is "GraphD3" for the screen and "GraphP3"
// for the printer. The working copies count from 0, hence the ch - 1 wherever both meet.
QString SectionOf(int nTarget, int ch)
{
    return (nTarget == 0 ? QStringLiteral("GraphD") : QStringLiteral("GraphP")) + QString::number(ch);
}

// A button without text that shows one palette colour.
class CColorSwatch : public QPushButton {
public:
    CColorSwatch(int nIndex, QWidget* pParent) : QPushButton(pParent), m_nIndex(nIndex)
    {
        // A swatch takes no keyboard focus when clicked and never becomes the button that Enter
        // triggers.
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent* pEvent) override
    {
        QPushButton::paintEvent(pEvent);
        QPainter painter(this);
        painter.setPen(QColor(0, 0, 0));
        painter.setBrush(QColor::fromRgb(PaletteColor(m_nIndex)));
        // From (1, 1) to (width - 1, height - 1), outline included.
        painter.drawRect(1, 1, width() - 3, height() - 3);
    }

private:
    int m_nIndex;
};

}  // namespace

// The ids do not follow k throughout: the tenth colour has an id outside the run, so k = 8 gives
// 1405, k = 9 gives 1420 and k = 10 gives 1407. Outside 0..17 the result is 0.
int LineColorControl(int k)
{
    if (k >= 0 && k <= 8)
        return IDC_LINE_COLOR_A + k;
    if (k == 9)
        return IDC_LINE_COLOR_J;
    if (k >= 10 && k <= 17)
        return IDC_LINE_COLOR_K + k - 10;
    return 0;
}

int LineSwatchControl(int k)
{
    return k >= 0 && k < LINE_DIALOG_COLORS ? IDC_LINE_SWATCH_A + k : 0;
}

// On the screen channels 1 to 8 take palette entries 0 to 7, on paper the table decides: channel 4
// gets 3 on the screen and 9 in print. A channel outside 1..8 gets 0.
int DefaultLineColor(int nTarget, int ch)
{
    if (ch < 1 || ch > 8)
        return 0;
    return nTarget == 0 ? ch - 1 : g_nPrintDefault[ch - 1];
}

CGraphLineDlg::CGraphLineDlg(QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_GRAPH_LINE, QStringLiteral("グラフの線種選択"), pParent, pUi)
{
}

void CGraphLineDlg::ReadSettings()
{
    for (int t = 0; t < 2; ++t) {
        for (int ch = 1; ch <= 8; ++ch) {
            const QString strSection = SectionOf(t, ch);
            m_nLineColor[t][ch - 1] = CSettings::GetProfileInt(strSection, QStringLiteral("Color"),
                                                               DefaultLineColor(t, ch), 0, 19);
            m_nLineKindOf[t][ch - 1] = CSettings::GetProfileInt(strSection, QStringLiteral("Line"), 0, 0, 3);
        }
    }
}

void CGraphLineDlg::WriteSettings() const
{
    for (int ch = 1; ch <= 8; ++ch) {
        for (int t = 0; t < 2; ++t) {
            const QString strSection = SectionOf(t, ch);
            CSettings::WriteProfileInt(strSection, QStringLiteral("Color"), m_nLineColor[t][ch - 1]);
            CSettings::WriteProfileInt(strSection, QStringLiteral("Line"), m_nLineKindOf[t][ch - 1]);
        }
    }
}

void CGraphLineDlg::SetDefaults()
{
    for (int t = 0; t < 2; ++t) {
        for (int ch = 1; ch <= 8; ++ch) {
            m_nLineColor[t][ch - 1] = DefaultLineColor(t, ch);
            m_nLineKindOf[t][ch - 1] = 0;
        }
    }
}

// With no target or channel chosen the members stay as they are. A stored value without a radio
// becomes -1, which StoreChoice takes as "leave the pair alone".
void CGraphLineDlg::LoadChoice()
{
    if (m_nTarget < 0 || m_nTarget > 1 || m_nChannel < 0 || m_nChannel > 7)
        return;
    const int nColor = m_nLineColor[m_nTarget][m_nChannel];
    // Colours 18 and 19 are valid for the graph but have no button here.
    m_nColor = nColor >= 0 && nColor < LINE_DIALOG_COLORS ? nColor : -1;
    const int nKind = m_nLineKindOf[m_nTarget][m_nChannel];
    m_nLineKind = nKind >= 0 && nKind <= 3 ? nKind : -1;
}

void CGraphLineDlg::StoreChoice()
{
    if (m_nTarget < 0 || m_nTarget > 1 || m_nChannel < 0 || m_nChannel > 7)
        return;
    // Without a chosen button the pair keeps what it had (a colour the
    // dialog does not offer stays as it is).
    if (m_nColor >= 0)
        m_nLineColor[m_nTarget][m_nChannel] = m_nColor;
    if (m_nLineKind >= 0)
        m_nLineKindOf[m_nTarget][m_nChannel] = m_nLineKind;
}

void CGraphLineDlg::RepaintSwatches()
{
    for (int k = 0; k < LINE_DIALOG_COLORS; ++k) {
        if (QWidget* pSwatch = GetDlgItem(LineSwatchControl(k))) {
            pSwatch->update();
            if (pSwatch->isVisible())
                pSwatch->repaint();
        }
    }
}

// The copies must be read before LoadChoice picks the pair of the first channel on the screen, and
// UpdateData(0) then shows it.
int CGraphLineDlg::OnInitDialog()
{
    ReadSettings();
    m_nTarget = 0;
    m_nChannel = 0;
    LoadChoice();
    UpdateData(0);
    return 1;
}

void CGraphLineDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_LINE_SCREEN, m_nTarget);
    DDX_Radio(pDX, IDC_LINE_CH1, m_nChannel);
    DDX_Radio(pDX, IDC_LINE_COLOR_A, m_nColor);
    DDX_Radio(pDX, IDC_LINE_KIND_THIN, m_nLineKind);
}

// No StoreChoice is needed here, since OnCommand has stored each colour or line choice at its
// click.
void CGraphLineDlg::OnOK()
{
    UpdateData(1);
    WriteSettings();
    EndDialog(IDOK);
}

void CGraphLineDlg::OnCommand(int nId, int nCode)
{
    if (nCode != CTL_CLICKED)
        return;
    const int bTarget = nId == IDC_LINE_SCREEN || nId == IDC_LINE_PRINTER;
    const int bChannel = nId >= IDC_LINE_CH1 && nId < IDC_LINE_CH1 + 8;
    const int bColor = (nId >= IDC_LINE_COLOR_A && nId <= IDC_LINE_COLOR_A + 8) || nId == IDC_LINE_COLOR_J ||
                       (nId >= IDC_LINE_COLOR_K && nId < IDC_LINE_COLOR_K + 8);
    const int bKind = nId >= IDC_LINE_KIND_THIN && nId < IDC_LINE_KIND_THIN + 4;
    const int bSwatch = nId >= IDC_LINE_SWATCH_A && nId < IDC_LINE_SWATCH_A + LINE_DIALOG_COLORS;
    if (bTarget || bChannel) {
        // UpdateData(1) brings in the new target or channel together with the colour and line
        // still shown for the old one. LoadChoice replaces these; calling StoreChoice here would
        // copy the old channel's pair onto the new one.
        UpdateData(1);
        LoadChoice();
        UpdateData(0);
    } else if (bColor || bKind) {
        UpdateData(1);
        StoreChoice();
        UpdateData(0);
    } else if (nId == IDC_LINE_DEFAULT) {
        // Fetching the radios first keeps the chosen target and channel, though the defaults
        // replace the pairs of all channels on both targets.
        UpdateData(1);
        SetDefaults();
        LoadChoice();
        UpdateData(0);
    } else if (!bSwatch) {
        // Other buttons leave without a repaint. A click on a swatch changes no setting and only
        // falls through to the repaint below.
        return;
    }
    RepaintSwatches();
}

void CGraphLineDlg::BuildControls()
{
    SetClientSize(192, 196);
    AddRadio(IDC_LINE_SCREEN, QStringLiteral("ディスプレー"), 16, 10, 66, 10, 1);
    AddRadio(IDC_LINE_PRINTER, QStringLiteral("印刷"), 96, 10, 44, 10);  // room for the English
    AddGroupBox(QString(), 8, 0, 176, 25);
    for (int n = 1; n <= 8; ++n)
        AddRadio(IDC_LINE_CH1 + n - 1, QStringLiteral("%1ch").arg(n), 10, 45 + 16 * (n - 1), 26, 10, n == 1);
    AddGroupBox(QStringLiteral(" 色の種類 "), 40, 30, 92, 160);
    // Colour radios in template order "Ａ".."Ｉ", "Ｊ", "Ｋ".."Ｒ": value k is palette entry k.
    for (int k = 0; k < LINE_DIALOG_COLORS; ++k) {
        const QString strLabel(QChar(0xFF21 + k));  // "Ａ" + k
        if (k < 9)
            AddRadio(LineColorControl(k), strLabel, 60, 45 + 16 * k, 24, 10, k == 0);
        else
            AddRadio(LineColorControl(k), strLabel, 103, 46 + 16 * (k - 9), 24, 10);
    }
    for (int k = 0; k < LINE_DIALOG_COLORS; ++k) {
        auto* pSwatch = new CColorSwatch(k, this);
        if (k < 9)
            AddControl(LineSwatchControl(k), pSwatch, 45, 45 + 16 * k, 10, 10);
        else
            AddControl(LineSwatchControl(k), pSwatch, 88, 46 + 16 * (k - 9), 10, 10);
        const int nId = LineSwatchControl(k);
        // nId is captured by value because it goes out of scope with each pass of the loop.
        QObject::connect(pSwatch, &QPushButton::clicked, this, [this, nId]() { OnCommand(nId, CTL_CLICKED); });
    }
    AddGroupBox(QStringLiteral("線の種類"), 136, 30, 48, 80);
    static const char* const s_pszKinds[4] = {"細線", "中線", "太線", "極太線"};
    for (int k = 0; k < 4; ++k)
        AddRadio(IDC_LINE_KIND_THIN + k, QString::fromUtf8(s_pszKinds[k]), 141, 45 + 16 * k, 40, 10, k == 0);
    AddButton(IDOK, QStringLiteral("設定"), 140, 120, 40, 14, 1);
    AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"), 140, 145, 40, 14);
    AddButton(IDC_LINE_DEFAULT, QStringLiteral("ﾃﾞﾌｫﾙﾄ"), 140, 170, 40, 14);
}
