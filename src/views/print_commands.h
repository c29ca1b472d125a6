// The dialogs of the print commands, behind one small interface so that the
// commands run the same with Qt's dialogs and with a script in the tests:
// the print dialog (printer or PDF file, page range), the page setup dialog,
// the print preview window and the progress of a running job.
#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

class CPrintUi {
public:
    virtual ~CPrintUi() = default;
    // The print dialog over printer, pages nMinPage..nMaxPage offered. 1 OK
    // (the printer then holds the choices), 0 cancelled.
    virtual int PrintDialog(QPrinter& printer, int nMinPage, int nMaxPage) = 0;
    // Page setup for printer. 1 OK (the printer holds the new layout).
    virtual int PageSetupDialog(QPrinter& printer) = 0;
    // The preview window over printer; paint draws its pages (it is called
    // again whenever the preview needs them, and with the real printer when
    // printing from the preview).
    virtual void PreviewDialog(QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;
    // A job of pages nFrom..nTo begins, is at page nPage, ends. Progress
    // returns 0 when the user stops the job.
    virtual void BeginProgress(int nFrom, int nTo) = 0;
    virtual int Progress(int nPage) = 0;
    virtual void EndProgress() = 0;
};

// Qt's print, page setup and preview dialogs and a progress box with a
// cancel button, over the given parent window.
std::unique_ptr<CPrintUi> CreateQtPrintUi(QWidget* pParent);
