/*
 * Runs dialogs whose Qt widgets are addressed by numeric ids. Create builds the controls once and
 * loads them from the fields; a widget's signal passes through Notify to OnOK, OnCancel or
 * OnCommand. UpdateData sends one CDataExchange through DoDataExchange, to the controls or back
 * from them. The DDX_ and DDV_ functions share that object: an exchange notes its control id, a
 * check refers to it, and after the first failure the rest do nothing. EndDialog stores a nonzero
 * m_nResult, which marks the dialog as ended for good.
 */
#include "platform/gui_dialog.h"

#include "platform/codepage.h"
#include "platform/gui_draw_context.h"
#include "platform/gui_ui_services.h"
#include "platform/translation.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPalette>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <climits>

const char* const DDX_MSG_NOT_INTEGER = "整数を入力してください。";
const char* const DDX_MSG_INT_RANGE = "%1 から %2 までの整数を入力してください。";
const char* const DDX_MSG_MAX_CHARS = "%1 文字以内で入力してください。";

namespace {

// An integer as the framework reads it: blanks around, an optional sign and
// digits, nothing else; 0 when it is not one (or does not fit).
int ParseDialogInt(const QString& strText, int* pnValue)
{
    QString s = strText.trimmed();
    int i = 0;
    int bNegative = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        bNegative = s[i] == QLatin1Char('-');
        ++i;
    }
    // Blank text and a lone sign end here, as no digit is left to read.
    if (i >= s.size())
        return 0;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        ushort c = s[i].unicode();
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
        // Tested after each digit, so n cannot overflow however long the text is. One above
        // INT_MAX may pass because INT_MIN needs it: "-2147483648" collects 2147483648 and is
        // negated below, while the same digits without the minus fail the last test.
        if (n > int64_t(INT_MAX) + 1)
            return 0;
    }
    if (bNegative)
        n = -n;
    if (n > INT_MAX || n < INT_MIN)
        return 0;
    *pnValue = int(n);
    return 1;
}

// Computes a * b / c rounded to the nearest integer, halves away from zero: half of c is added
// with the sign of a before the truncating division. For 7, 6, 4 that is (42 + 2) / 4 = 11 where
// the exact value is 10.5. The sign comes from a alone, so b and c must be positive.
int MulDivDlg(int a, int b, int c)
{
    return int((int64_t(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c);
}

}  // namespace

// ---------------------------------------------------------------------------

void CDataExchange::Fail()
{
    m_bFail = 1;
    // The id is that of the latest DDX_ call, so a DDV_ check has to follow the exchange of its
    // own control directly; otherwise the focus lands on another one.
    QWidget* pWidget = m_pDlg ? m_pDlg->GetDlgItem(m_nLastId) : nullptr;
    if (!pWidget)
        return;
    pWidget->setFocus(Qt::OtherFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        pEdit->selectAll();
}

// ---------------------------------------------------------------------------

CDialog::CDialog(int nTemplateId, const QString& strTitle, QWidget* pParent, CUiServices* pUi)
    : QDialog(pParent), m_nTemplateId(nTemplateId), m_pUi(pUi)
{
    RegisterFontSubstitutes();
    setWindowTitle(Tr(strTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    SetDialogFont(QString::fromUtf8(DC_DEFAULT_FACE), 9);
}

CDialog::~CDialog()
{
    for (CTimer& t : m_timers)
        if (t.nQtId)
            killTimer(t.nQtId);
    // Only the service object made by Ui() is deleted; one passed to the constructor is left
    // alone.
    delete m_pOwnUi;
}

int CDialog::Create()
{
    if (m_bCreated)
        return m_nResult == 0;
    // Set before building, so that a nested Create() from BuildControls or OnInitDialog does not
    // build the controls twice. Later calls only report whether the dialog is still open.
    m_bCreated = 1;
    BuildControls();
    OnInitDialog();
    return m_nResult == 0;
}

int CDialog::DoModal()
{
    // Also taken when the dialog has ended before: m_nResult is not reset, so one object runs its
    // modal loop to a result once and afterwards returns that result at once.
    if (!Create())
        return m_nResult;
    m_bInModal = 1;
    exec();
    m_bInModal = 0;
    // exec() can return without EndDialog, for example when the dialog is hidden. That counts as a
    // cancel, so the caller does not get 0.
    if (m_nResult == 0)
        m_nResult = IDCANCEL;
    return m_nResult;
}

int CDialog::CreateModeless()
{
    if (!Create())
        return 0;
    show();
    return 1;
}

void CDialog::EndDialog(int nResult)
{
    // 0 is reserved for "still open", so it is stored as IDCANCEL. The result is set before done()
    // because DoModal reads it once the loop ends.
    m_nResult = nResult ? nResult : IDCANCEL;
    for (CTimer& t : m_timers) {
        if (t.nQtId)
            killTimer(t.nQtId);
        // Frees the slot, so that neither the destructor nor KillTimer kills a Qt id that Qt may
        // have given out again.
        t = CTimer();
    }
    QDialog::done(m_nResult == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

// ---- building ----

void CDialog::SetDialogFont(const QString& strFace, int nPoints)
{
    QFont font(strFace);
    font.setPointSize(nPoints);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    QFontMetrics fm(font);
    int nWidth = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average letter width, rounded: the string has 52 letters, so nWidth / 26 is the width of
    // two, and adding 1 before halving rounds up. 312 pixels give 12 and then 6; 338 give 13 and
    // then 7.
    m_nBaseX = (nWidth / 26 + 1) / 2;
    m_nBaseY = fm.height();
    if (m_nBaseX < 1)
        m_nBaseX = 1;
    if (m_nBaseY < 1)
        m_nBaseY = 1;
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With bases 6 and 12, (10, 10, 50, 14) becomes position 15, 15 and size 75 by 21. Position and
// size are rounded separately, so controls that touch in dialog units can end up a pixel off.
QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    return QRect(MulDivDlg(x, m_nBaseX, 4), MulDivDlg(y, m_nBaseY, 8), MulDivDlg(cx, m_nBaseX, 4),
                 MulDivDlg(cy, m_nBaseY, 8));
}

void CDialog::SetClientSize(int cx, int cy)
{
    setFixedSize(MapDialogRect(0, 0, cx, cy).size());
}

void CDialog::Register(int nId, QWidget* pWidget)
{
    // Controls without a positive id still appear but cannot be looked up. A repeated id moves to
    // the newer widget; the older one stays visible and keeps notifying under that id. The table
    // holds bare pointers, so a registered widget must live as long as lookups are made.
    if (nId <= 0)
        return;
    for (CControl& c : m_controls) {
        if (c.nId == nId) {
            c.pWidget = pWidget;
            return;
        }
    }
    m_controls.push_back(CControl{nId, pWidget});
}

QWidget* CDialog::AddControl(int nId, QWidget* pWidget, int x, int y, int cx, int cy)
{
    if (!pWidget)
        return nullptr;
    // Makes the dialog the owner, so Qt deletes the widget together with it.
    pWidget->setParent(this);
    pWidget->setGeometry(MapDialogRect(x, y, cx, cy));
    Register(nId, pWidget);
    return pWidget;
}

QPushButton* CDialog::AddButton(int nId, const QString& strText, int x, int y, int cx, int cy,
                                int bDefault)
{
    auto* pButton = new QPushButton(Tr(strText), this);
    AddControl(nId, pButton, x, y, cx, cy);
    // With autoDefault on, Qt would let Return press whichever button has the focus or comes next;
    // off, Return goes to the button marked by bDefault.
    pButton->setAutoDefault(false);
    if (bDefault)
        pButton->setDefault(true);
    QObject::connect(pButton, &QPushButton::clicked, this, [this, nId]() { Notify(nId, CTL_CLICKED); });
    return pButton;
}

QCheckBox* CDialog::AddCheck(int nId, const QString& strText, int x, int y, int cx, int cy)
{
    auto* pCheck = new QCheckBox(Tr(strText), this);
    AddControl(nId, pCheck, x, y, cx, cy);
    // clicked is not emitted by setChecked, so loading the fields into the box does not reach
    // OnCommand.
    QObject::connect(pCheck, &QCheckBox::clicked, this, [this, nId]() { Notify(nId, CTL_CLICKED); });
    return pCheck;
}

QRadioButton* CDialog::AddRadio(int nId, const QString& strText, int x, int y, int cx, int cy,
                                int bGroupStart)
{
    auto* pRadio = new QRadioButton(Tr(strText), this);
    AddControl(nId, pRadio, x, y, cx, cy);
    // The first radio opens a group even without bGroupStart. Each group needs its own
    // QButtonGroup because the radios share one parent, and Qt would otherwise make them all
    // exclude one another. The id of the opening radio becomes the key for RadioGroupOf; the ids
    // of those that join find no group.
    if (bGroupStart || m_groups.empty()) {
        auto* pGroup = new QButtonGroup(this);
        pGroup->setExclusive(true);
        m_groups.push_back(CRadioGroup{nId, pGroup});
    }
    m_groups.back().pGroup->addButton(pRadio);
    QObject::connect(pRadio, &QRadioButton::clicked, this, [this, nId]() { Notify(nId, CTL_CLICKED); });
    return pRadio;
}

namespace {
// A read-only field looks like one (the dialog's own background, not the
// white of an input box) and is skipped by Tab, so the focus starts on a
// control the user can work; a click still selects its text for copying.
void ShowReadOnly(QWidget* pEdit)
{
    QPalette pal = pEdit->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    pEdit->setPalette(pal);
    pEdit->setFocusPolicy(Qt::ClickFocus);
}
}  // namespace

QWidget* CDialog::AddEdit(int nId, int x, int y, int cx, int cy, int nStyle)
{
    // The multi-line form ignores EDIT_RIGHT and does not report CTL_KILLFOCUS.
    if (nStyle & EDIT_MULTILINE) {
        auto* pEdit = new QPlainTextEdit(this);
        AddControl(nId, pEdit, x, y, cx, cy);
        pEdit->setReadOnly(nStyle & EDIT_READONLY);
        if (nStyle & EDIT_READONLY)
            ShowReadOnly(pEdit);
        pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pEdit->document()->setDocumentMargin(1);
        QObject::connect(pEdit, &QPlainTextEdit::textChanged, this,
                         [this, nId]() { Notify(nId, CTL_CHANGED); });
        return pEdit;
    }
    auto* pEdit = new QLineEdit(this);
    AddControl(nId, pEdit, x, y, cx, cy);
    pEdit->setReadOnly(nStyle & EDIT_READONLY);
    if (nStyle & EDIT_READONLY)
        ShowReadOnly(pEdit);
    if (nStyle & EDIT_RIGHT)
        pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pEdit->setTextMargins(1, 0, 1, 0);
    // textChanged also fires when the program changes the text, so OnCommand already runs during
    // the UpdateData(0) of OnInitDialog. A handler that saves at that moment would read controls
    // that are not loaded yet.
    QObject::connect(pEdit, &QLineEdit::textChanged, this, [this, nId]() { Notify(nId, CTL_CHANGED); });
    QObject::connect(pEdit, &QLineEdit::editingFinished, this, [this, nId]() { Notify(nId, CTL_KILLFOCUS); });
    return pEdit;
}

QComboBox* CDialog::AddCombo(int nId, int x, int y, int cx, int cy)
{
    auto* pCombo = new QComboBox(this);
    AddControl(nId, pCombo, x, y, cx, cy);
    // activated comes from the user's choice, not from setCurrentIndex, so DDX_CBIndex loads
    // silently.
    QObject::connect(pCombo, &QComboBox::activated, this, [this, nId]() { Notify(nId, CTL_SELCHANGE); });
    return pCombo;
}

QLabel* CDialog::AddStatic(const QString& strText, int x, int y, int cx, int cy, int nId)
{
    auto* pLabel = new QLabel(Tr(strText), this);
    AddControl(nId, pLabel, x, y, cx, cy);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return pLabel;
}

QGroupBox* CDialog::AddGroupBox(const QString& strText, int x, int y, int cx, int cy)
{
    auto* pGroup = new QGroupBox(Tr(strText), this);
    AddControl(0, pGroup, x, y, cx, cy);
    pGroup->lower();  // behind the controls it frames
    return pGroup;
}

// ---- controls by id ----

QWidget* CDialog::GetDlgItem(int nId) const
{
    for (const CControl& c : m_controls)
        if (c.nId == nId)
            return c.pWidget;
    return nullptr;
}

QString CDialog::GetDlgItemText(int nId) const
{
    QWidget* pWidget = GetDlgItem(nId);
    // qobject_cast passes null through, so an unknown id falls to the empty string at the end.
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        return pEdit->text();
    // Qt separates lines with LF, the fields with CR LF. SetDlgItemText converts the other way; a
    // lone LF given to it therefore comes back as CR LF.
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
        return pText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        return pButton->text();
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        return pLabel->text();
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        return pCombo->currentText();
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        return pGroup->title();
    return QString();
}

void CDialog::SetDlgItemText(int nId, const QString& str)
{
    QWidget* pWidget = GetDlgItem(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        // Edit contents are set as they are, while captions below go through Tr, so GetDlgItemText
        // returns a caption as Tr gave it. A combo box has no branch here and stays unchanged.
        pEdit->setText(str);
    } else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget)) {
        QString s = str;
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pText->setPlainText(s);
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        pButton->setText(Tr(str));
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        pLabel->setText(Tr(str));
    } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
        pGroup->setTitle(Tr(str));
    }
}

int CDialog::GetDlgItemInt(int nId, int* pbOk) const
{
    int n = 0;
    int bOk = ParseDialogInt(GetDlgItemText(nId), &n);
    if (pbOk)
        *pbOk = bOk;
    // Text that is no integer also gives 0; pass pbOk to tell it from a typed 0.
    return bOk ? n : 0;
}

void CDialog::SetDlgItemInt(int nId, int nValue)
{
    SetDlgItemText(nId, QString::number(nValue));
}

int CDialog::IsDlgButtonChecked(int nId) const
{
    auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(nId));
    return pButton && pButton->isChecked() ? 1 : 0;
}

void CDialog::CheckDlgButton(int nId, int bCheck)
{
    auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(nId));
    if (!pButton || !pButton->isCheckable())
        return;
    QButtonGroup* pGroup = pButton->group();
    if (pGroup && !bCheck) {
        // An exclusive group keeps one button checked unless told otherwise.
        pGroup->setExclusive(false);
        pButton->setChecked(false);
        pGroup->setExclusive(true);
        return;
    }
    pButton->setChecked(bCheck != 0);
}

void CDialog::EnableDlgItem(int nId, int bEnable)
{
    if (QWidget* pWidget = GetDlgItem(nId))
        pWidget->setEnabled(bEnable != 0);
}

int CDialog::ClickDlgItem(int nId)
{
    QWidget* pWidget = GetDlgItem(nId);
    // isEnabled() is also false when a parent widget is disabled.
    if (!pWidget || !pWidget->isEnabled())
        return 0;
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        // The clicked signal runs Notify directly, so the handler is done on return and the dialog
        // may have ended by then.
        pButton->click();
        return 1;
    }
    return 0;
}

int CDialog::SelectDlgItemIndex(int nId, int nIndex)
{
    auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(nId));
    // -1 is accepted and clears the choice.
    if (!pCombo || !pCombo->isEnabled() || nIndex < -1 || nIndex >= pCombo->count())
        return 0;
    pCombo->setCurrentIndex(nIndex);
    // setCurrentIndex does not emit activated, so the notification is sent by hand, even when the
    // index did not change.
    Notify(nId, CTL_SELCHANGE);
    return 1;
}

void CDialog::Notify(int nId, int nCode)
{
    // Only clicks are diverted: an edit numbered 1 or 2 would still report its changes to
    // OnCommand.
    if (nCode == CTL_CLICKED && nId == IDOK) {
        OnOK();
        return;
    }
    if (nCode == CTL_CLICKED && nId == IDCANCEL) {
        OnCancel();
        return;
    }
    OnCommand(nId, nCode);
}

QButtonGroup* CDialog::RadioGroupOf(int nFirstId) const
{
    for (const CRadioGroup& g : m_groups)
        if (g.nFirstId == nFirstId)
            return g.pGroup;
    return nullptr;
}

// ---- data exchange and handlers ----

int CDialog::UpdateData(int bSaveAndValidate)
{
    // The failure flag lives for one pass, so the next UpdateData starts afresh. Nothing is rolled
    // back: fields exchanged before a failing check keep their new values.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFail ? 0 : 1;
}

int CDialog::OnInitDialog()
{
    UpdateData(0);
    // Create() ignores this value; an override that wants to stop the dialog from opening calls
    // EndDialog.
    return 1;
}

void CDialog::OnOK()
{
    if (!UpdateData(1))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::reject()
{
    // An OnCancel override that does not end the dialog thus keeps it open on Escape too.
    // EndDialog calls QDialog::done and not reject, so this does not recurse.
    OnCancel();
}

// ---- timers ----

int CDialog::SetTimer(int nId, int nElapse)
{
    // An id of 0 marks a free slot and so cannot name a timer.
    if (nId == 0 || nElapse < 0)
        return 0;
    // Frees the old slot first, so a running timer can be restarted even when all eight slots are
    // taken. If startTimer then fails, the old timer is gone as well.
    KillTimer(nId);
    CTimer* pFree = nullptr;
    for (CTimer& t : m_timers) {
        if (t.nId == 0) {
            pFree = &t;
            break;
        }
    }
    if (!pFree)
        return 0;
    int nQtId = startTimer(nElapse);
    if (nQtId == 0)
        return 0;
    pFree->nId = nId;
    pFree->nQtId = nQtId;
    return nId;
}

int CDialog::KillTimer(int nId)
{
    for (CTimer& t : m_timers) {
        // Free slots have nId 0 too; the nQtId test keeps KillTimer(0) from matching one.
        if (t.nId == nId && t.nQtId) {
            killTimer(t.nQtId);
            t = CTimer();
            return 1;
        }
    }
    return 0;
}

int CDialog::HasTimer(int nId) const
{
    for (const CTimer& t : m_timers)
        if (t.nId == nId && t.nQtId)
            return 1;
    return 0;
}

void CDialog::timerEvent(QTimerEvent* pEvent)
{
    for (const CTimer& t : m_timers) {
        if (t.nQtId && t.nQtId == pEvent->timerId()) {
            OnTimer(t.nId);
            // OnTimer may kill or restart timers and so change the slots; the loop must not go on
            // after it.
            return;
        }
    }
    QDialog::timerEvent(pEvent);
}

// ---- messages ----

CUiServices& CDialog::Ui()
{
    if (m_pUi)
        return *m_pUi;
    // Made at the first message and kept for the later ones.
    if (!m_pOwnUi)
        m_pOwnUi = new CQtUiServices(this);
    return *m_pOwnUi;
}

void CDialog::MessageBox(const QString& strText)
{
    Ui().MessageBox(strText);
}

int CDialog::Question(const QString& strText)
{
    return Ui().Question(strText);
}

// ---------------------------------------------------------------------------
// DDX / DDV

void DDX_Check(CDataExchange* pDX, int nId, int& bValue)
{
    if (pDX->m_bFail)
        return;
    pDX->m_nLastId = nId;
    if (pDX->m_bSaveAndValidate)
        bValue = pDX->m_pDlg->IsDlgButtonChecked(nId);
    else
        pDX->m_pDlg->CheckDlgButton(nId, bValue != 0);
}

void DDX_Radio(CDataExchange* pDX, int nFirstId, int& nValue)
{
    if (pDX->m_bFail)
        return;
    pDX->m_nLastId = nFirstId;
    QButtonGroup* pGroup = pDX->m_pDlg->RadioGroupOf(nFirstId);
    // An id that opens no group leaves nValue as it was.
    if (!pGroup)
        return;
    QList<QAbstractButton*> buttons = pGroup->buttons();  // in the order added
    if (pDX->m_bSaveAndValidate) {
        nValue = -1;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                nValue = i;
                break;
            }
        }
        return;
    }
    // An exclusive group would refuse to uncheck its last radio, so the rule is lifted while
    // loading. With three radios, 1 gives off, on, off, and -1 clears them all.
    pGroup->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == nValue);
    pGroup->setExclusive(true);
}

void DDX_CBIndex(CDataExchange* pDX, int nId, int& nIndex)
{
    if (pDX->m_bFail)
        return;
    pDX->m_nLastId = nId;
    auto* pCombo = qobject_cast<QComboBox*>(pDX->m_pDlg->GetDlgItem(nId));
    if (!pCombo)
        return;
    // Loading an index outside the list shows no choice, and the next save then puts -1 in the
    // field.
    if (pDX->m_bSaveAndValidate)
        nIndex = pCombo->currentIndex();
    else
        pCombo->setCurrentIndex(nIndex >= 0 && nIndex < pCombo->count() ? nIndex : -1);
}

void DDX_Text(CDataExchange* pDX, int nId, QString& str)
{
    if (pDX->m_bFail)
        return;
    // Noted when loading as well, because DDV_MaxChars uses it in that direction to find the edit
    // it limits.
    pDX->m_nLastId = nId;
    if (pDX->m_bSaveAndValidate)
        str = pDX->m_pDlg->GetDlgItemText(nId);
    else
        pDX->m_pDlg->SetDlgItemText(nId, str);
}

void DDX_Text(CDataExchange* pDX, int nId, int& nValue)
{
    if (pDX->m_bFail)
        return;
    pDX->m_nLastId = nId;
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlg->SetDlgItemInt(nId, nValue);
        return;
    }
    // Parsed into a local, so a bad text leaves the field at its former value.
    int n = 0;
    if (!ParseDialogInt(pDX->m_pDlg->GetDlgItemText(nId), &n)) {
        // The message comes before Fail(), so focus and selection are set after MessageBox has
        // returned.
        pDX->m_pDlg->MessageBox(QString::fromUtf8(DDX_MSG_NOT_INTEGER));
        pDX->Fail();
        return;
    }
    nValue = n;
}

void DDV_MinMaxInt(CDataExchange* pDX, int nValue, int nMin, int nMax)
{
    if (pDX->m_bFail || !pDX->m_bSaveAndValidate)
        return;
    // Both ends are allowed: with 1 to 100, 1 and 100 pass and 0 fails. The check gets a copy, so
    // a refused number that DDX_Text has stored stays in the field.
    if (nValue >= nMin && nValue <= nMax)
        return;
    pDX->m_pDlg->MessageBox(Tr(DDX_MSG_INT_RANGE).arg(nMin).arg(nMax));
    pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const QString& str, int nChars)
{
    if (pDX->m_bFail)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // Here the limit counts characters, when saving it counts bytes: with nChars 10, eight
        // full-width characters can be typed but take 16 bytes in code page 932 and are refused.
        // setMaxLength also cuts a longer text already shown, and a multi-line box gets no limit.
        if (auto* pEdit = qobject_cast<QLineEdit*>(pDX->m_pDlg->GetDlgItem(pDX->m_nLastId)))
            pEdit->setMaxLength(nChars);
        return;
    }
    // The limit counts the bytes of the text as the data files keep it.
    if (ToCp932(str).size() <= nChars)
        return;
    pDX->m_pDlg->MessageBox(Tr(DDX_MSG_MAX_CHARS).arg(nChars));
    pDX->Fail();
}
