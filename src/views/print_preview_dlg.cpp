/*
 * The dialog puts a toolbar over a page view and keeps the two in step. Toolbar actions go either
 * straight to the view or through the caller's printer, and the view's Changed signal leads to
 * Update(), which writes the current state back into buttons and fields. Orientation and paper
 * live in the printer, so handlers change the printer first and then pass its layout to the view.
 * Printing runs the print dialog, then the caller's print function, then closes the window.
 * Printer and job are held by reference and must outlive the dialog.
 */
#include "views/print_preview_dlg.h"

#include "platform/translation.h"
#include "views/gui_preview_pages.h"
#include "views/print_job.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The toolbar's icons: the theme's, else those Qt's printing support carries.
QIcon ToolIcon(const char* pszTheme, const char* pszBuiltIn)
{
    QIcon icon = QIcon::fromTheme(QLatin1String(pszTheme));
    // The two names differ where the theme and Qt call the same picture differently, as with
    // zoom-fit-best and zoom-fit-page.
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                         .arg(QLatin1String(pszBuiltIn)));
    return icon;
}

// The text is translated here, so callers pass it untranslated; it serves as label and tooltip.
// The toolbar owns the new action.
QAction* AddAction(QToolBar* pBar, const char* pszTheme, const char* pszBuiltIn, const QString& strText)
{
    QAction* p = pBar->addAction(ToolIcon(pszTheme, pszBuiltIn), Tr(strText));
    p->setToolTip(Tr(strText));
    return p;
}

}  // namespace

CPrintPreviewDlg::CPrintPreviewDlg(QPrinter& printer, CPrintJob& job, std::function<void(QPrinter&)> print,
                                   QWidget* pParent)
    : QDialog(pParent), m_printer(printer), m_job(job), m_print(std::move(print))
{
    setWindowTitle(Tr("印刷プレビュー"));
    const CPrintPages& pages = job.Pages();
    // The view is made before the toolbar because the validator, the page count label and the
    // connections need it. A job with pages 3 to 7 gives it 5 pages.
    m_pPages = new CPreviewPages(
        pages.nMaxPage - pages.nMinPage + 1, printer.pageLayout(),
        [this](int nIndex, int nDpi, const QRect& rcPart) {
            // The view counts pages from 1, the job from nMinPage: index 1 of a job starting at
            // page 3 is job page 3. The layout is read from the printer at each call, so a page
            // drawn after a change of orientation gets the new one.
            return PreviewPageImage(m_job, m_job.Pages().nMinPage + nIndex - 1, m_printer.pageLayout(), nDpi,
                                    rcPart);
        },
        this);

    auto* pBar = new QToolBar(this);
    pBar->setIconSize(QSize(24, 24));
    m_pFitWidth = AddAction(pBar, "zoom-fit-width", "zoom-fit-width", QStringLiteral("幅に合わせる"));
    m_pFitPage = AddAction(pBar, "zoom-fit-best", "zoom-fit-page", QStringLiteral("ページ全体"));
    m_pZoom = new QComboBox(pBar);
    m_pZoom->setEditable(true);
    // Typed percentages are applied by OnZoomEdited() but do not become entries of the list.
    m_pZoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char* psz : {"12.5%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%"})
        m_pZoom->addItem(QLatin1String(psz));
    m_pZoom->setMinimumContentsLength(6);
    pBar->addWidget(m_pZoom);
    QAction* pZoomIn = AddAction(pBar, "zoom-in", "zoom-in", QStringLiteral("拡大"));
    QAction* pZoomOut = AddAction(pBar, "zoom-out", "zoom-out", QStringLiteral("縮小"));
    pBar->addSeparator();
    m_pPortrait = AddAction(pBar, "layout-portrait", "layout-portrait", QStringLiteral("縦"));
    m_pLandscape = AddAction(pBar, "layout-landscape", "layout-landscape", QStringLiteral("横"));
    pBar->addSeparator();
    m_pFirst = AddAction(pBar, "go-first", "go-first", QStringLiteral("最初のページ"));
    m_pPrevious = AddAction(pBar, "go-previous", "go-previous", QStringLiteral("前のページ"));
    m_pPageEdit = new QLineEdit(pBar);
    m_pPageEdit->setAlignment(Qt::AlignRight);
    // The range is the view's numbering from 1, not the job's. With a text outside it, Enter does
    // not emit editingFinished and OnPageEdited() is not reached.
    m_pPageEdit->setValidator(new QIntValidator(1, m_pPages->PageCount(), m_pPageEdit));
    m_pPageEdit->setMaximumWidth(m_pPageEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    pBar->addWidget(m_pPageEdit);
    m_pPageCount = new QLabel(QStringLiteral(" / %1 ").arg(m_pPages->PageCount()), pBar);
    pBar->addWidget(m_pPageCount);
    m_pNext = AddAction(pBar, "go-next", "go-next", QStringLiteral("次のページ"));
    m_pLast = AddAction(pBar, "go-last", "go-last", QStringLiteral("最後のページ"));
    pBar->addSeparator();
    m_pSingle = AddAction(pBar, "view-pages-single", "view-pages-single", QStringLiteral("1 ページ表示"));
    m_pFacing = AddAction(pBar, "view-pages-facing", "view-pages-facing", QStringLiteral("見開き表示"));
    m_pAll = AddAction(pBar, "view-pages-overview", "view-pages-overview", QStringLiteral("全ページ表示"));
    pBar->addSeparator();
    QAction* pSetup = AddAction(pBar, "document-page-setup", "page-setup", QStringLiteral("ページ設定"));
    QAction* pPrint = AddAction(pBar, "document-print", "printer", QStringLiteral("印刷"));

    for (QAction* p : {m_pFitWidth, m_pFitPage, m_pPortrait, m_pLandscape, m_pSingle, m_pFacing, m_pAll})
        p->setCheckable(true);
    auto* pFit = new QActionGroup(this);
    // Neither fit button may be down, which is the state when the zoom is a plain percentage.
    pFit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    pFit->addAction(m_pFitWidth);
    pFit->addAction(m_pFitPage);
    auto* pOrientation = new QActionGroup(this);
    pOrientation->addAction(m_pPortrait);
    pOrientation->addAction(m_pLandscape);
    auto* pModes = new QActionGroup(this);
    for (QAction* p : {m_pSingle, m_pFacing, m_pAll})
        pModes->addAction(p);

    // The handlers connect to triggered, which fires on user action and not on setChecked(), so
    // Update() can set the buttons without setting off the handlers again.
    CPreviewPages* pPages = m_pPages;
    connect(m_pFitWidth, &QAction::triggered, this, [pPages] { pPages->SetZoomMode(EPreviewZoom::FitWidth); });
    connect(m_pFitPage, &QAction::triggered, this, [pPages] { pPages->SetZoomMode(EPreviewZoom::FitPage); });
    connect(pZoomIn, &QAction::triggered, this, [pPages] { pPages->ZoomIn(); });
    connect(pZoomOut, &QAction::triggered, this, [pPages] { pPages->ZoomOut(); });
    // Typing ends in editingFinished and a choice from the list in textActivated; both take the
    // same path. Neither is emitted by the setEditText() in Update().
    connect(m_pZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnZoomEdited(); });
    connect(m_pZoom, &QComboBox::textActivated, this, [this] { OnZoomEdited(); });
    connect(m_pPortrait, &QAction::triggered, this, [this] { OnOrientation(0); });
    connect(m_pLandscape, &QAction::triggered, this, [this] { OnOrientation(1); });
    connect(m_pFirst, &QAction::triggered, this, [pPages] { pPages->SetCurrentPage(1); });
    // Previous and next move by a whole row of pages: with two columns, page 5 goes back to 3 and
    // on to 7.
    connect(m_pPrevious, &QAction::triggered, this,
            [pPages] { pPages->SetCurrentPage(pPages->CurrentPage() - pPages->Columns()); });
    connect(m_pNext, &QAction::triggered, this,
            [pPages] { pPages->SetCurrentPage(pPages->CurrentPage() + pPages->Columns()); });
    connect(m_pLast, &QAction::triggered, this, [pPages] { pPages->SetCurrentPage(pPages->PageCount()); });
    connect(m_pPageEdit, &QLineEdit::editingFinished, this, [this] { OnPageEdited(); });
    connect(m_pSingle, &QAction::triggered, this, [pPages] { pPages->SetViewMode(EPreviewView::Single); });
    connect(m_pFacing, &QAction::triggered, this, [pPages] { pPages->SetViewMode(EPreviewView::Facing); });
    connect(m_pAll, &QAction::triggered, this, [pPages] { pPages->SetViewMode(EPreviewView::All); });
    connect(pSetup, &QAction::triggered, this, [this] { OnPageSetup(); });
    connect(pPrint, &QAction::triggered, this, [this] { OnPrint(); });
    connect(m_pPages, &CPreviewPages::Changed, this, [this] { Update(); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(pBar);
    pLayout->addWidget(m_pPages, 1);
    // Most of the screen, as a preview wants.
    const QScreen* pScreen = pParent ? pParent->screen() : QGuiApplication::primaryScreen();
    // Without a screen the layout's own size stays. An available area of 1920 x 1080 gives a
    // window of 1536 x 864.
    if (pScreen)
        resize(pScreen->availableGeometry().size() * 4 / 5);
    // Comes last because it uses the widgets and actions created above.
    Update();
    // Update() leaves a focused field alone, so the focus starts on the pages and the page number
    // follows them.
    m_pPages->setFocus();
}

// Copies state one way, from the view and the printer to the toolbar.
void CPrintPreviewDlg::Update()
{
    const CPreviewPages& p = *m_pPages;
    // A field with the focus is being typed in; writing to it would destroy the input.
    if (!m_pPageEdit->hasFocus())
        m_pPageEdit->setText(QString::number(p.CurrentPage()));
    if (!m_pZoom->lineEdit()->hasFocus()) {
        const double dPercent = p.ZoomFactor() * 100;
        // One decimal is shown unless the value is within 0.05 of a whole number: 33.33 becomes
        // 33.3%, 99.97 becomes 100%.
        m_pZoom->setEditText(std::abs(dPercent - std::round(dPercent)) < 0.05
                                 ? QStringLiteral("%1%").arg(std::lround(dPercent))
                                 : QStringLiteral("%1%").arg(dPercent, 0, 'f', 1));
    }
    m_pFitWidth->setChecked(p.ZoomMode() == EPreviewZoom::FitWidth);
    m_pFitPage->setChecked(p.ZoomMode() == EPreviewZoom::FitPage);
    const int bLandscape = m_printer.pageLayout().orientation() == QPageLayout::Landscape;
    m_pPortrait->setChecked(!bLandscape);
    m_pLandscape->setChecked(bLandscape);
    m_pSingle->setChecked(p.ViewMode() == EPreviewView::Single);
    m_pFacing->setChecked(p.ViewMode() == EPreviewView::Facing);
    m_pAll->setChecked(p.ViewMode() == EPreviewView::All);
    // The last row counts as the end. With 10 pages in two columns, page 9 gives 11 > 10 and
    // disables next and last; page 8 gives 10 and leaves them enabled.
    const int bFirst = p.CurrentPage() <= 1, bLast = p.CurrentPage() + p.Columns() > p.PageCount();
    m_pFirst->setEnabled(!bFirst);
    m_pPrevious->setEnabled(!bFirst);
    m_pNext->setEnabled(!bLast);
    m_pLast->setEnabled(!bLast);
}

void CPrintPreviewDlg::OnPageEdited()
{
    bool bOk = false;
    const int n = m_pPageEdit->text().toInt(&bOk);
    if (bOk)
        m_pPages->SetCurrentPage(n);
    // Written here because Update() skips the field while it has the focus. The field then shows
    // the page the view is really on, whatever was typed.
    m_pPageEdit->setText(QString::number(m_pPages->CurrentPage()));
}

void CPrintPreviewDlg::OnZoomEdited()
{
    QString str = m_pZoom->currentText().trimmed();
    // The percent sign is optional and may have spaces around it: "150", "150%" and "150 %" all
    // give 150, passed on as the factor 1.5.
    if (str.endsWith(QLatin1Char('%')))
        str.chop(1);
    bool bOk = false;
    const double d = str.trimmed().toDouble(&bOk);
    // Text that is no number, zero and negative values do not reach the view, so the zoom stays as
    // it was.
    if (bOk && d > 0)
        m_pPages->SetZoomFactor(d / 100);
    else
        Update();
}

void CPrintPreviewDlg::OnOrientation(int bLandscape)
{
    // The printer comes first: Update() and the page drawing read the orientation from it, not
    // from the view.
    m_printer.setPageOrientation(bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_pPages->SetPageLayout(m_printer.pageLayout());
}

void CPrintPreviewDlg::OnPageSetup()
{
    // The dialog works on the printer itself, so after OK the view just needs the printer's new
    // layout.
    QPageSetupDialog dlg(&m_printer, this);
    if (dlg.exec() == QDialog::Accepted)
        m_pPages->SetPageLayout(m_printer.pageLayout());
}

void CPrintPreviewDlg::OnPrint()
{
    // Cancelling the print dialog leaves the preview open.
    if (!ExecPrintDialog(m_printer, m_job.Pages().nMinPage, m_job.Pages().nMaxPage, this))
        return;
    // The window is hidden before printing starts and closed afterwards. The print function
    // returns nothing, so the dialog is accepted whatever came of the printing.
    hide();
    m_print(m_printer);
    accept();
}

int ExecPrintDialog(QPrinter& printer, int nMinPage, int nMaxPage, QWidget* pParent)
{
    QPrintDialog dlg(&printer, pParent);
    // These are the job's own page numbers, which need not start at 1 as the preview's do. The
    // full range is preset.
    dlg.setMinMax(nMinPage, nMaxPage);
    dlg.setFromTo(nMinPage, nMaxPage);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dlg.exec() == QDialog::Accepted ? 1 : 0;
}
