// The dialogs of the print commands, behind one small interface so that the
// commands run the same with Qt's dialogs and with a script in the tests:
// the print dialog (printer or PDF file, page range), the page setup dialog,
// the print preview window and the progress of a running job.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class CKVPCDoc;
class CPrintJob;
class CUiServices;
struct CStatsRequest;
class QPrinter;
class QWidget;
struct CViewState;

class CPrintUi {
public:
    virtual ~CPrintUi() = default;
    // The print dialog over printer, pages nMinPage..nMaxPage offered. 1 OK
    // (the printer then holds the choices), 0 cancelled.
    virtual int PrintDialog(QPrinter& printer, int nMinPage, int nMaxPage) = 0;
    // Page setup for printer. 1 OK (the printer holds the new layout).
    virtual int PageSetupDialog(QPrinter& printer) = 0;
    // The preview window of job over printer's paper; print prints from it
    // (printer then holds the choices of its print dialog).
    virtual void PreviewDialog(QPrinter& printer, CPrintJob& job, const std::function<void(QPrinter&)>& print) = 0;
    // A job of pages nFrom..nTo begins, is at page nPage, ends. Progress
    // returns 0 when the user stops the job.
    virtual void BeginProgress(int nFrom, int nTo) = 0;
    virtual int Progress(int nPage) = 0;
    virtual void EndProgress() = 0;
};

// Qt's print, page setup and preview dialogs and a progress box with a
// cancel button, over the given parent window.
std::unique_ptr<CPrintUi> CreateQtPrintUi(QWidget* pParent);

// The view's print commands: File -> Print, Print Preview, Print Setup, and
// printing without a dialog. Each runs one CPrintJob over what the window
// shows; the page layout comes from the profile, where Print Setup keeps it.
class CPrintCommands {
public:
    // pWindow: the view's widget (its window parents the dialogs); settle:
    // whatever the data state asks of the display done first, so a print
    // starts from the display as it will be shown.
    CPrintCommands(CKVPCDoc& doc, CViewState& st, CUiServices& ui, QWidget* pWindow, std::function<void()> settle);
    ~CPrintCommands();

    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // The one-page report of req through the print dialog (printer or PDF).
    void OnReportPrint(const CStatsRequest& req);
    // Prints what the window shows on the named printer (empty: the default
    // one) without a dialog; a PRINT_* result, failures told to the user.
    int PrintDirect(const QString& strPrinter);
    // Tests: the dialogs of printing (null: Qt's).
    void SetPrintUi(std::unique_ptr<CPrintUi> pPrintUi) { m_pPrintUi = std::move(pPrintUi); }

private:
    CPrintUi& PrintUi();
    void PreparePrinter(QPrinter& printer) const;
    // The job onto the printer with the progress box; failures told.
    int RunPrint(CPrintJob& job, QPrinter& printer, int nFrom, int nTo);

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CUiServices& m_ui;
    QWidget* m_pWindow;
    std::function<void()> m_settle;
    std::unique_ptr<CPrintUi> m_pPrintUi;
};
