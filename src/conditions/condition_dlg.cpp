/*
 * Lays out the operating conditions of one logger model from its model row and connects the
 * controls to m_form, which holds the values and the rules. SetBlock has to run before the dialog
 * opens, because OnInitDialog hands the copied bytes to m_form.Open. From then on an accepted
 * event runs in a circle: UpdateData(1) takes the controls into the form's fields, the form
 * reacts, and UpdateData(0) shows the outcome. OK, the auto-set timer and reset close through
 * CloseWithOk once the form answers FORM_CLOSE.
 */
#include "conditions/condition_dlg.h"

#include "platform/translation.h"
#include "platform/ui_services.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString U(const char* psz) { return QString::fromUtf8(psz); }

}  // namespace

CConditionDlg::CConditionDlg(const CConditionModel& model, CTickClock& clock, QWidget* pParent,
                             CUiServices* pUi)
    : CDialog(model.nTemplate, U(model.pszTitle), pParent, pUi), m_form(model, Ui(), clock)
{
}

void CConditionDlg::SetBlock(const uint8_t* pbyBlock)
{
    // The bytes are copied, so the caller's buffer need not outlive this call, but it must hold
    // CONDITION_BLOCK_COPY bytes.
    for (int i = 0; i < CONDITION_BLOCK_COPY; ++i)
        m_byBlock[i] = pbyBlock[i];
}

// ---------------------------------------------------------------- layout

void CConditionDlg::BuildChannelGroup()
{
    const CConditionModel& m = m_form.Model();
    const CConditionIds& ids = m.ids;
    const int bKv2 = m.model == MODEL_KV2;
    AddGroupBox(bKv2 ? QStringLiteral("使用チャンネル数") : QStringLiteral(" チャンネル設定 "), 7, 4, 160, 124);
    // At a pitch of 32 a fourth button spans 108 to 138 and ends just before the label at 140; the
    // KV2 pitch of 48 leaves room for wider texts.
    for (int i = 0; i < m.nModeButtons; ++i)
        AddRadio(ids.nMode[i], U(m.pszModeText[i]), 12 + i * (bKv2 ? 48 : 32), 15, bKv2 ? 46 : 30, 10, i == 0);
    if (!bKv2)
        AddStatic(QStringLiteral("限定"), 140, 15, 22, 10);
    AddStatic(QStringLiteral("使用チャンネル"), 14, 28, 56, 9);
    if (!bKv2)
        AddStatic(QStringLiteral("センサー選択"), 74, 28, 60, 9);
    int nRow = 0;
    for (int k = 0; k < 8; ++k) {
        if (!m.bHasBox[k])
            continue;
        // nRow counts the boxes built, not the channels, so the rows close up: with boxes for
        // channels 1 and 3 alone, they stand at 39 and 50.
        const int y = 39 + nRow++ * 11;
        AddCheck(ids.nChannel[k], ChannelBoxText(k + 1), 14, y, 54, 10);
        if (m.nListKind[k] != LIST_NONE) {
            // Entries go in by list index, the same index that m_nSensor holds and that the form
            // later turns into a sensor code. Sorting or filtering here would pick the wrong code.
            QComboBox* pCombo = AddCombo(ids.nSensor[k], 72, y - 1, 90, 12);
            for (int i = 0; i < ListEntryCount(m.nListKind[k]); ++i)
                pCombo->addItem(Tr(ListEntryText(m.nListKind[k], i)));
        }
    }

    // External sync, below the channels.
    AddGroupBox(QString(), 7, 126, 160, 46);
    AddCheck(ids.nSync, QStringLiteral("外部同期計測"), 12, 134, 80, 10);
    AddRadio(ids.nSyncKind[0], QStringLiteral("レベル同期"), 14, 146, 68, 10, 1);
    AddRadio(ids.nSyncKind[1], QStringLiteral("トリガー"), 86, 146, 68, 10);
    AddRadio(ids.nSignal[0], QStringLiteral("信号Ｌ(↓)"), 14, 158, 68, 10, 1);
    AddRadio(ids.nSignal[1], QStringLiteral("信号Ｈ(↑)"), 86, 158, 68, 10);

    if (m.bTrigger) {
        AddGroupBox(QString(), 7, 174, 160, 56);
        AddCheck(ids.nTrigger, QStringLiteral("温度トリガー指定"), 12, 182, 100, 10);
        AddRadio(ids.nTriggerDir[0], QStringLiteral("温度の上昇で開始"), 14, 194, 100, 10, 1);
        AddRadio(ids.nTriggerDir[1], QStringLiteral("温度の下降で開始"), 14, 205, 100, 10);
        AddStatic(QStringLiteral("指定温度"), 14, 218, 40, 9);
        AddEdit(ids.nTriggerText, 56, 216, 40, 11, EDIT_RIGHT);
        AddStatic(QStringLiteral("℃"), 98, 218, 10, 9);
    }
}

void CConditionDlg::BuildRightSide()
{
    const CConditionModel& m = m_form.Model();
    const CConditionIds& ids = m.ids;

    // Interval.
    AddGroupBox(m.bIntervalTick ? QString() : QStringLiteral(" 計測周期設定 "), 172, 4, 86, 36);
    if (m.bIntervalTick)
        AddCheck(ids.nIntervalTick, QStringLiteral("計測周期設定"), 178, 12, 70, 10);
    else
        AddStatic(QString(), 178, 12, 70, 10);
    QComboBox* pInterval = AddCombo(ids.nInterval, 178, 24, 74, 12);
    for (int i = 0; i < INTERVAL_ENTRIES; ++i)
        pInterval->addItem(Tr(IntervalEntryText(m, i)));
    AddStatic(m.bIntervalTick ? QStringLiteral("１／８秒～２時間") : QStringLiteral("１／４秒～２時間"),
              178, 42, 74, 9);

    // Start time.
    AddGroupBox(QString(), 172, 52, 86, 38);
    AddCheck(ids.nStartTick, QStringLiteral("開始日時設定"), 178, 59, 70, 10);
    AddStatic(QStringLiteral("年,月,日,時,分,秒"), 178, 69, 76, 9);
    AddEdit(ids.nStartText, 178, 78, 76, 11);

    AddGroupBox(QStringLiteral(" 使用したメモリー "), 172, 93, 86, 26);
    AddEdit(ids.nMemory, 178, 103, 76, 11, EDIT_READONLY);

    AddGroupBox(QStringLiteral(" 自動設定の選択 "), 172, 122, 86, 36);
    AddRadio(ids.nStoredSet[0], QStringLiteral("設定条件１"), 180, 132, 70, 10, 1);
    AddRadio(ids.nStoredSet[1], QStringLiteral("設定条件２"), 180, 144, 70, 10);

    AddGroupBox(QStringLiteral("機器 No"), 172, 160, 86, 24);
    AddEdit(ids.nDevice, 178, 170, 40, 11, EDIT_RIGHT);

    // Buttons and mains frequency.
    AddButton(IDOK, QStringLiteral("OK"), 264, 7, 58, 14, 1);
    AddButton(IDCANCEL, QStringLiteral("ｷｬﾝｾﾙ"), 264, 25, 58, 14);
    AddButton(ids.nRecall, QStringLiteral("設定呼出"), 264, 50, 58, 14);
    AddButton(ids.nStore, QStringLiteral("設定記憶"), 264, 68, 58, 14);
    AddButton(ids.nReset, QStringLiteral("リセット"), 264, 92, 58, 14);
    if (m.bFrequency) {
        AddGroupBox(QStringLiteral("50/60Hz"), 264, 118, 58, 38);
        AddRadio(ids.nFrequency[0], QStringLiteral("50Hz"), 272, 128, 40, 10, 1);
        AddRadio(ids.nFrequency[1], QStringLiteral("60Hz"), 272, 140, 40, 10);
    }
}

void CConditionDlg::BuildControls()
{
    // The heights follow the lowest group box: the trigger group ends at 174 + 56 = 230, and
    // without it the device group ends at 160 + 24 = 184.
    SetClientSize(328, m_form.Model().bTrigger ? 234 : 187);
    BuildChannelGroup();
    BuildRightSide();
}

// ---------------------------------------------------------------- exchange

void CConditionDlg::DoDataExchange(CDataExchange* pDX)
{
    // The conditions below repeat those of the build methods, so that an exchange names a control
    // the model really has. A control made optional there needs the same condition here.
    CConditionForm& f = m_form;
    const CConditionModel& m = f.Model();
    const CConditionIds& ids = m.ids;
    for (int k = 0; k < 8; ++k) {
        if (m.bHasBox[k])
            DDX_Check(pDX, ids.nChannel[k], f.m_bChannel[k]);
    }
    if (m.bIntervalTick)
        DDX_Check(pDX, ids.nIntervalTick, f.m_bIntervalTick);
    DDX_Check(pDX, ids.nStartTick, f.m_bStartTick);
    DDX_Check(pDX, ids.nSync, f.m_bSync);
    if (m.bTrigger)
        DDX_Check(pDX, ids.nTrigger, f.m_bTrigger);
    for (int k = 0; k < 8; ++k) {
        if (m.nListKind[k] != LIST_NONE)
            DDX_CBIndex(pDX, ids.nSensor[k], f.m_nSensor[k]);
    }
    DDX_CBIndex(pDX, ids.nInterval, f.m_nInterval);
    DDX_Text(pDX, ids.nStartText, f.m_strStart);
    // The full form of the start time, yyyy,MM,dd,HH,mm,ss, takes 19 characters and so fits.
    DDV_MaxChars(pDX, f.m_strStart, 20);
    DDX_Text(pDX, ids.nMemory, f.m_strMemory);
    if (m.bTrigger)
        DDX_Text(pDX, ids.nTriggerText, f.m_strTrigger);
    DDX_Radio(pDX, ids.nMode[0], f.m_nChannelMode);
    if (m.bFrequency)
        DDX_Radio(pDX, ids.nFrequency[0], f.m_nFrequency);
    DDX_Radio(pDX, ids.nSyncKind[0], f.m_nSyncKind);
    DDX_Radio(pDX, ids.nSignal[0], f.m_nSignal);
    DDX_Radio(pDX, ids.nStoredSet[0], f.m_nStoredSet);
    if (m.bTrigger)
        DDX_Radio(pDX, ids.nTriggerDir[0], f.m_nTriggerDirection);
    DDX_Text(pDX, ids.nDevice, f.m_nDevice);
    // The form writes the low byte of this number into the block; without the limit 256 would be
    // stored as 0.
    DDV_MinMaxInt(pDX, f.m_nDevice, 0, 255);
}

// ---------------------------------------------------------------- events

int CConditionDlg::OnInitDialog()
{
    UpdateData(0);
    // Open may load a stored set or ask about existing data, so the fields are shown again after
    // it. The timer comes after Open too, because the mode that calls for it is settled there.
    m_form.Open(m_byBlock);
    if (m_form.WantsAutoSetTimer() && !SetTimer(AUTOSET_TIMER_ID, m_form.AutoSetDelay()))
        m_form.AutoSetTimerRefused();
    UpdateData(0);
    return 1;
}

void CConditionDlg::CloseWithOk()
{
    // The form has already agreed to close at this point, yet a value that cannot be taken still
    // keeps the dialog open.
    if (UpdateData(1))
        EndDialog(IDOK);
}

void CConditionDlg::OnOK()
{
    // The timer calls this method directly, so a dialog that has ended must be turned away here as
    // well as in OnCommand.
    if (IsEnded() || !UpdateData(1))
        return;
    if (m_form.OnOK() == FORM_CLOSE)
        CloseWithOk();
}

void CConditionDlg::OnCommand(int nId, int nCode)
{
    if (IsEnded())
        return;
    const CConditionIds& ids = m_form.Model().ids;
    if (nId == ids.nReset && nCode == CTL_CLICKED) {
        // Reset asks without taking the values first.
        if (m_form.OnReset() == FORM_CLOSE)
            CloseWithOk();
        return;
    }
    if (nCode != CTL_CLICKED && nCode != CTL_SELCHANGE && nCode != CTL_KILLFOCUS)
        return;
    // A focus change of an edit without a reaction changes nothing; every
    // other event takes the values, reacts and shows them again. When a
    // value cannot be taken (its message was shown) nothing else happens.
    if (nCode == CTL_KILLFOCUS && nId != ids.nStartText)
        return;
    if (!UpdateData(1))
        return;
    // The result can be dropped because OnControl answers something other than FORM_STAY for reset
    // alone, and a reset click was handled above.
    m_form.OnControl(nId, nCode);
    if (nId != ids.nStore)
        UpdateData(0);
    else
        // Which of the two stored sets now holds the fields.
        Ui().ShowStatus(m_form.m_nStoredSet == 1 ? QStringLiteral("設定条件２に記憶しました。")
                                                 : QStringLiteral("設定条件１に記憶しました。"));
}

void CConditionDlg::OnTimer(int nId)
{
    if (nId != AUTOSET_TIMER_ID)
        return;
    // Stopped before OnOK, which can leave the dialog open after a refused check; a timer still
    // running would then confirm again and again.
    KillTimer(AUTOSET_TIMER_ID);
    OnOK();
}
