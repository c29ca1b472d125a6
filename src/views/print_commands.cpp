// The view's print commands and Qt's dialogs of printing.
#include "views/print_commands.h"

#include "platform/settings.h"
#include "platform/translation.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "views/page_setup.h"
#include "views/gui_preview_pages.h"
#include "views/print_job.h"
#include "views/print_preview_dlg.h"
#include "views/report_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPointer>

namespace {

// Carries out the view's print commands by putting dialog choices, the stored page layout and a
// print job together. A printing command first settles the display, then prepares a QPrinter from
// the profile's layout and gets the user's choices through the CPrintUi, which is Qt's dialogs
// unless another was set. Pages of the view go through RunPrint, which brackets RunPrintJob with
// the progress box and reports failures. The report skips the job and that box, and Print Setup
// only edits the stored layout.
class CQtPrintUi : public CPrintUi {
public:
    explicit CQtPrintUi(QWidget* pParent) : m_pParent(pParent) {}

    int PrintDialog(QPrinter& printer, int nMinPage, int nMaxPage) override
    {
        return ExecPrintDialog(printer, nMinPage, nMaxPage, m_pParent);
    }

    int PageSetupDialog(QPrinter& printer) override
    {
        QPageSetupDialog dlg(&printer, m_pParent);
        return dlg.exec() == QDialog::Accepted ? 1 : 0;
    }

    void PreviewDialog(QPrinter& printer, CPrintJob& job, const std::function<void(QPrinter&)>& print) override
    {
        CPrintPreviewDlg dlg(printer, job, print, m_pParent);
        // One page or two side by side, as the preview was left last time.
        const QString strSection = QStringLiteral("Settings"), strKey = QStringLiteral("PreviewPages");
        // The profile holds 1 for single pages and 2 for facing ones, with 1 as the default and
        // the permitted range 1 to 2.
        if (CSettings::GetProfileInt(strSection, strKey, 1, 1, 2) == 2)
            dlg.Pages().SetViewMode(EPreviewView::Facing);
        dlg.exec();
        // Saved however the window was closed, while dlg still exists to be asked for its mode.
        CSettings::WriteProfileInt(strSection, strKey, dlg.Pages().ViewMode() == EPreviewView::Facing ? 2 : 1);
    }

    void BeginProgress(int nFrom, int nTo) override
    {
        m_nFrom = nFrom;
        m_nTo = nTo;
        // The maximum is the page count, one more than the last value Progress sets: pages 3..5
        // give a maximum of 3 and values 0 to 2. Reaching the maximum would make Qt reset and hide
        // the box before the last page is drawn.
        m_pProgress = new QProgressDialog(Tr("印刷中"), Tr("ｷｬﾝｾﾙ"), 0, nTo - nFrom + 1, m_pParent);
        m_pProgress->setWindowTitle(Tr("ＫＶ シリーズ用"));
        m_pProgress->setWindowModality(Qt::WindowModal);
        m_pProgress->setMinimumDuration(500);
        m_pProgress->setValue(0);
    }

    int Progress(int nPage) override
    {
        // Without a box there is nobody to cancel, so the job goes on.
        if (!m_pProgress)
            return 1;
        m_pProgress->setLabelText(PrintProgressText(nPage - m_nFrom + 1, m_nTo - m_nFrom + 1));
        m_pProgress->setValue(nPage - m_nFrom);
        // The job occupies the GUI thread, so a click on the cancel button only arrives if events
        // are handled before wasCanceled is read.
        QApplication::processEvents();
        return m_pProgress->wasCanceled() ? 0 : 1;
    }

    void EndProgress() override
    {
        delete m_pProgress;
        m_pProgress = nullptr;
    }

private:
    QWidget* m_pParent;
    // Turns null by itself if the parent window destroys the box first, so EndProgress cannot
    // delete it twice.
    QPointer<QProgressDialog> m_pProgress;
    int m_nFrom = 1;
    int m_nTo = 1;
};

// The pages the printer was asked for, within what the job offers.
void ChosenPages(const QPrinter& printer, const CPrintPages& pages, int* pnFrom, int* pnTo)
{
    *pnFrom = pages.nMinPage;
    *pnTo = pages.nMaxPage;
    // Without an explicit range the whole offer stands. With an offer of 1..4, a request for 2..9
    // becomes 2..4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        *pnFrom = std::max(pages.nMinPage, printer.fromPage());
        *pnTo = std::min(pages.nMaxPage, printer.toPage() > 0 ? printer.toPage() : pages.nMaxPage);
    }
}

}  // namespace

std::unique_ptr<CPrintUi> CreateQtPrintUi(QWidget* pParent)
{
    return std::make_unique<CQtPrintUi>(pParent);
}

// ---- the view's commands ----

CPrintCommands::CPrintCommands(CKVPCDoc& doc, CViewState& st, CUiServices& ui, QWidget* pWindow,
                               std::function<void()> settle)
    : m_doc(doc), m_state(st), m_ui(ui), m_pWindow(pWindow), m_settle(std::move(settle))
{
}

CPrintCommands::~CPrintCommands() = default;

CPrintUi& CPrintCommands::PrintUi()
{
    // Created on first use, so a replacement set earlier wins, and setting null brings Qt's
    // dialogs back.
    if (!m_pPrintUi)
        m_pPrintUi = CreateQtPrintUi(m_pWindow->window());
    return *m_pPrintUi;
}

void CPrintCommands::PreparePrinter(QPrinter& printer) const
{
    printer.setPageLayout(LoadPageLayout());
    // Keeps the painter's origin at the printable area's corner, where PrintPage expects it.
    printer.setFullPage(false);
    printer.setDocName(QFileInfo(m_doc.PathName()).fileName());
}

int CPrintCommands::RunPrint(CPrintJob& job, QPrinter& printer, int nFrom, int nTo)
{
    CPrintUi& ui = PrintUi();
    ui.BeginProgress(nFrom, nTo);
    const int nResult = RunPrintJob(job, printer, nFrom, nTo, [&ui](int nPage) { return ui.Progress(nPage); });
    // Closed before any message, so the box does not stand beside the failure text.
    ui.EndProgress();
    // Failure codes are negative, so a finished (1) or cancelled (0) job stays silent.
    if (nResult < PRINT_CANCELLED)
        m_ui.MessageBox(PrintFailureText(nResult, printer));
    return nResult;
}

void CPrintCommands::OnFilePrint()
{
    // Must precede the job, whose constructor fixes the view mode, page range and top record.
    m_settle();
    CPrintJob job(m_doc, m_state);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    if (!PrintUi().PrintDialog(printer, job.Pages().nMinPage, job.Pages().nMaxPage))
        return;
    int nFrom, nTo;
    ChosenPages(printer, job.Pages(), &nFrom, &nTo);
    RunPrint(job, printer, nFrom, nTo);
}

void CPrintCommands::OnFilePrintPreview()
{
    m_settle();
    // The print callback holds this by reference, so it has to live until PreviewDialog returns.
    CPrintJob job(m_doc, m_state);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    // The preview draws the pages it shows; printing from it prints the
    // pages chosen in its print dialog, with the progress box.
    PrintUi().PreviewDialog(printer, job, [this, &job](QPrinter& p) {
        int nFrom, nTo;
        ChosenPages(p, job.Pages(), &nFrom, &nTo);
        RunPrint(job, p, nFrom, nTo);
    });
}

void CPrintCommands::OnReportPrint(const CStatsRequest& req)
{
    m_settle();
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    if (!PrintUi().PrintDialog(printer, 1, 1))
        return;
    QString strError;
    const int nResult = PrintReport(m_doc, req, printer, &strError);
    // This result carries its own explanation in strError, which the general failure text lacks.
    if (nResult == REPORT_NO_STATISTICS)
        m_ui.MessageBox(QStringLiteral("レポートを作成できません。\n") + strError);
    else if (nResult < PRINT_CANCELLED)
        m_ui.MessageBox(PrintFailureText(nResult, printer));
}

void CPrintCommands::OnFilePrintSetup()
{
    // Serves only to carry the layout into the dialog and back; cancelling leaves the profile
    // untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(LoadPageLayout());
    if (PrintUi().PageSetupDialog(printer))
        StorePageLayout(printer.pageLayout());
}

int CPrintCommands::PrintDirect(const QString& strPrinter)
{
    QPrinterInfo info = strPrinter.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(strPrinter);
    // Checked before anything is settled or a job made; an unknown name and a missing default
    // printer both end here.
    if (info.isNull()) {
        m_ui.MessageBox(strPrinter.isEmpty() ? QStringLiteral("印刷できません。プリンタが設定されていません。")
                                               : QStringLiteral("印刷できません。次のプリンタが見つかりません。\n") + strPrinter);
        return PRINT_CANNOT_START;
    }
    m_settle();
    CPrintJob job(m_doc, m_state);
    QPrinter printer(info, QPrinter::HighResolution);
    PreparePrinter(printer);
    return RunPrint(job, printer, job.Pages().nMinPage, job.Pages().nMaxPage);
}
