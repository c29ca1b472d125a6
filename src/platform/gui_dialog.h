// CDialog: the dialog base of the program over QDialog.
//
// A dialog builds its controls in BuildControls() at the positions of its
// template (dialog units of the dialog font, "ＭＳ ゴシック" 9 point unless the
// dialog says otherwise) and registers each under its numeric control id;
// from then on everything goes by id: GetDlgItem, the DDX_ helpers in
// DoDataExchange, UpdateData, the notifications in OnCommand.
//
// Life: Create() builds the controls and runs OnInitDialog() without showing
// anything, so tests drive a dialog offscreen by control id (ClickDlgItem,
// SetDlgItemText, OnOK, OnTimer ...) and read m_nResult. DoModal() runs it
// for the user: Create() and the modal loop. CreateModeless() shows it
// without a loop. Button 1 calls OnOK(), button 2, Escape and the close box
// call OnCancel(); every other control reports to OnCommand().
//
// Messages go through CUiServices (the program's boxes are titled
// "ＫＶ シリーズ用"); without one, the dialog uses CQtUiServices over itself.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CDialog;
class CUiServices;

enum { IDOK = 1, IDCANCEL = 2 };
// Notification codes of OnCommand.
enum { CTL_CLICKED = 0, CTL_CHANGED = 1, CTL_SELCHANGE = 2, CTL_KILLFOCUS = 3 };
// Styles of AddEdit.
enum { EDIT_READONLY = 1, EDIT_MULTILINE = 2, EDIT_RIGHT = 4 };

// The framework's data-exchange messages.
extern const char* const DDX_MSG_NOT_INTEGER;  // "整数を入力してください。"
extern const char* const DDX_MSG_INT_RANGE;    // "%1 から %2 までの整数を入力してください。"
extern const char* const DDX_MSG_MAX_CHARS;    // "%1 文字以内で入力してください。"

// One run of DoDataExchange: the direction, the control exchanged last (the
// DDV_ checks refer to it) and whether a check failed.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlg, int bSaveAndValidate)
        : m_pDlg(pDlg), m_bSaveAndValidate(bSaveAndValidate) {}
    // Shows nothing itself: marks the exchange failed and puts the focus on
    // the last control.
    void Fail();

    CDialog* m_pDlg;
    int m_bSaveAndValidate;  // 1 controls -> fields, 0 fields -> controls
    int m_nLastId = 0;
    int m_bFail = 0;
};

class CDialog : public QDialog {
public:
    // nTemplateId: the dialog's template number (for reference and tests).
    CDialog(int nTemplateId, const QString& strTitle, QWidget* pParent = nullptr,
            CUiServices* pUi = nullptr);
    ~CDialog() override;

    // ---- life ----
    // Builds the controls once and runs OnInitDialog(). 1 done; 0 when the
    // dialog ended itself during initialisation (m_nResult tells how).
    int Create();
    // Create() and the modal loop; IDOK or IDCANCEL.
    int DoModal();
    // Create() and show without a modal loop.
    int CreateModeless();
    // Ends the dialog with the result (IDOK, IDCANCEL, ...): stops its timers,
    // leaves the modal loop or hides it.
    void EndDialog(int nResult);
    int IsEnded() const { return m_nResult != 0; }

    int m_nTemplateId;
    int m_nResult = 0;  // 0 while open, else the EndDialog result

    // ---- controls by id ----
    QWidget* GetDlgItem(int nId) const;
    QString GetDlgItemText(int nId) const;
    void SetDlgItemText(int nId, const QString& str);  // also reports CTL_CHANGED for edits
    int GetDlgItemInt(int nId, int* pbOk = nullptr) const;
    void SetDlgItemInt(int nId, int nValue);
    int IsDlgButtonChecked(int nId) const;
    void CheckDlgButton(int nId, int bCheck);  // no notification
    void EnableDlgItem(int nId, int bEnable);
    // As the user's click: a check box toggles, a radio is chosen, then the
    // dialog is notified (button 1 = OnOK, 2 = OnCancel). 0 when the control
    // is missing or disabled.
    int ClickDlgItem(int nId);
    // Chooses an entry of a drop-down list as the user would (CTL_SELCHANGE).
    int SelectDlgItemIndex(int nId, int nIndex);

    // ---- data exchange ----
    // 1 controls -> fields (with the checks), 0 fields -> controls. 1 done,
    // 0 a check failed (its message was shown, the focus is on the control).
    int UpdateData(int bSaveAndValidate = 1);
    virtual void DoDataExchange(CDataExchange* pDX) {}

    // ---- handlers ----
    // Default: UpdateData(0); 1.
    virtual int OnInitDialog();
    // Default: UpdateData(1) and, when it held, EndDialog(IDOK).
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL).
    virtual void OnCancel();
    // Escape and the close box: OnCancel().
    void reject() override;
    // Clicks (CTL_CLICKED), edit changes (CTL_CHANGED), list changes
    // (CTL_SELCHANGE) of every control but buttons 1 and 2; a one-line edit
    // that loses the focus (or takes Return) reports CTL_KILLFOCUS.
    virtual void OnCommand(int nId, int nCode) {}

    // ---- timers ----
    // Starts (or restarts) timer nId, firing every nElapse ms until killed;
    // nId on success, 0 when the timer is refused.
    virtual int SetTimer(int nId, int nElapse);
    int KillTimer(int nId);
    int HasTimer(int nId) const;
    virtual void OnTimer(int nId) {}

    // ---- messages ----
    void MessageBox(const QString& strText);
    int Question(const QString& strText);
    CUiServices& Ui();

protected:
    // Builds the controls (called once by Create()).
    virtual void BuildControls() {}

    // Dialog font; sizes in dialog units follow it. Call before adding controls.
    void SetDialogFont(const QString& strFace, int nPoints);
    // Client size in dialog units.
    void SetClientSize(int cx, int cy);
    // Dialog units to pixels of this dialog.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

    QPushButton* AddButton(int nId, const QString& strText, int x, int y, int cx, int cy,
                           int bDefault = 0);
    QCheckBox* AddCheck(int nId, const QString& strText, int x, int y, int cx, int cy);
    // A radio starting a group (bGroupStart) or joining the last group;
    // DDX_Radio takes the group's first id and counts in the order added.
    QRadioButton* AddRadio(int nId, const QString& strText, int x, int y, int cx, int cy,
                           int bGroupStart = 0);
    // A line edit; EDIT_MULTILINE gives a plain-text box (CR LF shown as line breaks).
    QWidget* AddEdit(int nId, int x, int y, int cx, int cy, int nStyle = 0);
    QComboBox* AddCombo(int nId, int x, int y, int cx, int cy);
    QLabel* AddStatic(const QString& strText, int x, int y, int cx, int cy, int nId = 0);
    QGroupBox* AddGroupBox(const QString& strText, int x, int y, int cx, int cy);
    // Any other widget under an id (nId 0: not registered).
    QWidget* AddControl(int nId, QWidget* pWidget, int x, int y, int cx, int cy);

    void timerEvent(QTimerEvent* pEvent) override;

private:
    friend void DDX_Radio(CDataExchange* pDX, int nFirstId, int& nValue);
    void Register(int nId, QWidget* pWidget);
    void Notify(int nId, int nCode);
    QButtonGroup* RadioGroupOf(int nFirstId) const;

    // Controls and radio groups grow with the dialog; a timer beyond
    // MAX_TIMERS is refused (SetTimer returns 0), as the platform may refuse one.
    enum { MAX_TIMERS = 8 };
    struct CControl {
        int nId = 0;
        QWidget* pWidget = nullptr;
    };
    std::vector<CControl> m_controls;
    struct CRadioGroup {
        int nFirstId = 0;
        QButtonGroup* pGroup = nullptr;
    };
    std::vector<CRadioGroup> m_groups;
    struct CTimer {
        int nId = 0;
        int nQtId = 0;
    };
    CTimer m_timers[MAX_TIMERS];
    int m_bCreated = 0;
    int m_bInModal = 0;
    int m_nBaseX = 6;   // dialog base units in pixels
    int m_nBaseY = 12;
    CUiServices* m_pUi;
    CUiServices* m_pOwnUi = nullptr;
};

// Data exchange of one control with a field.
void DDX_Check(CDataExchange* pDX, int nId, int& bValue);
// Radio group by its first id: index of the chosen radio, -1 when none.
void DDX_Radio(CDataExchange* pDX, int nFirstId, int& nValue);
// Drop-down list by index, -1 when none.
void DDX_CBIndex(CDataExchange* pDX, int nId, int& nIndex);
void DDX_Text(CDataExchange* pDX, int nId, QString& str);
// An integer; text that is not one fails with "整数を入力してください。".
void DDX_Text(CDataExchange* pDX, int nId, int& nValue);
// Checks of the last exchanged control (only when saving).
void DDV_MinMaxInt(CDataExchange* pDX, int nValue, int nMin, int nMax);
// Saving: longer text fails with "%1 文字以内で入力してください。"; loading:
// the edit takes at most nChars characters.
void DDV_MaxChars(CDataExchange* pDX, const QString& str, int nChars);
