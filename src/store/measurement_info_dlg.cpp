/*
 * Shows the measurement conditions of the open set in a modal dialog. RunMeasurementInfoCommand
 * copies the document's values into the dialog before running it; OnInitDialog then turns the
 * numbers into texts, and DoDataExchange ties those texts to the read-only fields that
 * BuildControls lays out. The channel fields are found through InfoChannelControl both when they
 * are created and when they are filled, so the two steps agree on the ids.
 */
#include "store/measurement_info_dlg.h"

#include "platform/translation.h"

#include "store/document.h"
#include "store/measurement_info.h"
#include "store/value_format.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// Channels 2 to 8 have consecutive ids, 1274 to 1280, while channel 1 has its own constant. Any
// other channel gives 0, which stands for no control.
int InfoChannelControl(int ch)
{
    if (ch == 1)
        return IDC_INFO_CH1;
    return ch >= 2 && ch <= 8 ? 1272 + ch : 0;
}

CMeasurementInfoDlg::CMeasurementInfoDlg(QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_MEASUREMENT_INFO, QStringLiteral("ＫＶ シリーズの計測条件"), pParent, pUi)
{
}

// Takes copies, so the later steps work without the document. Count, period and channel values
// stay numbers here and become text in BuildTexts.
void CMeasurementInfoDlg::FillFromDocument(const CKVPCDoc& doc)
{
    m_strName = doc.ConditionText(1);
    m_nRecordCount = doc.RecordCount();
    m_nPeriodMs = doc.PeriodMs();
    m_nModelCode = doc.m_nModelCode;
    m_strStart = doc.ConditionText(31);
    m_strDevice = doc.ConditionText(5);
    m_strSync = doc.ConditionText(6);
    for (int ch = 1; ch <= 8; ++ch) {
        m_nChannelFlag[ch] = doc.m_nChannelUsed[ch];
        m_nMax[ch] = doc.m_nHeaderMax[ch];
        m_nMin[ch] = doc.m_nHeaderMin[ch];
        m_nDecimals[ch] = doc.m_nDecimals[ch];
        m_nSensorCode[ch] = doc.m_nSensorCode[ch];
        m_strUnit[ch] = doc.UnitOf(ch);
    }
}

void CMeasurementInfoDlg::BuildTexts()
{
    m_strCount = QString::number(m_nRecordCount);
    m_strPeriod = PeriodText(m_nPeriodMs);
    for (int ch = 1; ch <= 8; ++ch)
        m_strChannel[ch] = MeasurementChannelLine(m_nModelCode, m_nChannelFlag[ch], m_nSensorCode[ch], ch,
                                                  m_nMax[ch], m_nMin[ch], m_nDecimals[ch], m_strUnit[ch]);
}

int CMeasurementInfoDlg::OnInitDialog()
{
    // The count, period and channel strings are empty until this runs, so it must come before the
    // exchange with the controls.
    BuildTexts();
    UpdateData(0);
    return 1;
}

void CMeasurementInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    for (int ch = 1; ch <= 8; ++ch)
        DDX_Text(pDX, InfoChannelControl(ch), m_strChannel[ch]);
    DDX_Text(pDX, IDC_INFO_NAME, m_strName);
    DDX_Text(pDX, IDC_INFO_PERIOD, m_strPeriod);
    DDX_Text(pDX, IDC_INFO_START, m_strStart);
    DDX_Text(pDX, IDC_INFO_COUNT, m_strCount);
    DDX_Text(pDX, IDC_INFO_DEVICE, m_strDevice);
    DDX_Text(pDX, IDC_INFO_SYNC, m_strSync);
}

void CMeasurementInfoDlg::BuildControls()
{
    SetClientSize(306, 158);
    // Left: the set.
    struct {
        const char* pszLabel;
        int nId;
        int y;
        int cy;
    } rows[] = {
        {"データ名称", IDC_INFO_NAME, 14, 12}, {"計測周期", IDC_INFO_PERIOD, 30, 12},
        {"開始年月日", IDC_INFO_START, 46, 22}, {"データ数", IDC_INFO_COUNT, 74, 12},
        {"機器番号", IDC_INFO_DEVICE, 90, 12},  {"外部同期", IDC_INFO_SYNC, 106, 12},
    };
    for (const auto& r : rows) {
        AddStatic(QString::fromUtf8(r.pszLabel), 8, r.y + 2, 44, 10);
        // Only the start row is taller than 12, because its text has a line break between date and
        // time.
        AddEdit(r.nId, 54, r.y, 92, r.cy, EDIT_READONLY | (r.cy > 12 ? EDIT_MULTILINE : 0));
    }
    // Right: the channels.
    for (int ch = 1; ch <= 8; ++ch) {
        // Rows are 14 units apart: channel 1 starts at 20 and channel 8 at 118, ending at 130,
        // clear of the button at 138.
        int y = 20 + 14 * (ch - 1);
        AddStatic(QStringLiteral("%1ch").arg(ch), 158, y + 2, 20, 10);
        AddEdit(InfoChannelControl(ch), 180, y, 118, 12, EDIT_READONLY);
    }
    // Needs channel 1's field to exist, since the heads take their font and position from it.
    AddColumnHeads();
    AddButton(IDOK, QStringLiteral("OK"), 248, 138, 50, 14, 1);
}

void CMeasurementInfoDlg::AddColumnHeads()
{
    // The heads of "　使用センサー 最大値　最小値" each end where its column of the
    // channel lines ends (name 0..7, maximum 9..14, minimum 16..21, in
    // characters of the fixed-pitch font), so they stand over their values.
    auto* pLine = qobject_cast<QLineEdit*>(GetDlgItem(InfoChannelControl(1)));
    // Also null when the control is not a line edit; the dialog then simply has no heads.
    if (!pLine)
        return;
    const QFontMetrics fm(pLine->font());
    // The frame, the text margin of 1 and the line edit's own margin of 2.
    const int x0 = pLine->x() + pLine->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pLine) + 3;
    // Only the vertical position and height are used; the horizontal place comes from the font.
    const QRect rcHead = MapDialogRect(0, 8, 0, 10);
    const struct {
        const char* pszText;
        int nEndColumn;
    } heads[] = {{"使用センサー", 8}, {"最大値", 15}, {"最小値", 22}};
    for (const auto& h : heads) {
        const QString strText = Tr(h.pszText);
        const int nWidth = fm.horizontalAdvance(strText);
        auto* pLabel = new QLabel(strText, this);
        pLabel->setFont(pLine->font());
        // The width of that many characters, not a multiple of a rounded one.
        const int xEnd = x0 + fm.horizontalAdvance(QString(h.nEndColumn, QLatin1Char('0')));
        // Placed by its right edge, so a longer translation grows to the left. The maximum fills
        // columns 9 to 14, so its head ends 15 character widths after x0.
        pLabel->setGeometry(xEnd - nWidth, rcHead.y(), nWidth, rcHead.height());
    }
}

int RunMeasurementInfoCommand(CKVPCDoc& doc, CUiServices& ui, QWidget* pParent)
{
    // With no set open nothing is shown and the result is 0; otherwise it is 1, however the dialog
    // was closed.
    if (!doc.HasSet())
        return 0;
    CMeasurementInfoDlg dlg(pParent, &ui);
    dlg.FillFromDocument(doc);
    dlg.DoModal();
    return 1;
}
