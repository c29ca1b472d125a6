// The print preview window of a print job: its pages (drawn as they come
// into view) under a toolbar of fit to width, fit page, zoom, portrait and
// landscape, first / previous / page number / next / last page, one page,
// facing pages, all pages, page setup and print.
#pragma once

#include <QDialog>
#include <functional>

class CPreviewPages;
class CPrintJob;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;

// Qt's print dialog over printer with pages nMinPage..nMaxPage offered: 1 OK
// (the printer then holds the choices), 0 cancelled.
int ExecPrintDialog(QPrinter& printer, int nMinPage, int nMaxPage, QWidget* pParent);

class CPrintPreviewDlg : public QDialog {
public:
    // print: prints from the preview onto printer, which then holds the
    // choices of the print dialog (the window closes after it).
    CPrintPreviewDlg(QPrinter& printer, CPrintJob& job, std::function<void(QPrinter&)> print,
                     QWidget* pParent = nullptr);

    CPreviewPages& Pages() { return *m_pPages; }

private:
    void Update();
    void OnPrint();
    void OnPageSetup();
    void OnOrientation(int bLandscape);
    void OnPageEdited();
    void OnZoomEdited();

    QPrinter& m_printer;
    CPrintJob& m_job;
    std::function<void(QPrinter&)> m_print;
    CPreviewPages* m_pPages = nullptr;
    QLineEdit* m_pPageEdit = nullptr;
    QLabel* m_pPageCount = nullptr;
    QComboBox* m_pZoom = nullptr;
    QAction* m_pFitWidth = nullptr;
    QAction* m_pFitPage = nullptr;
    QAction* m_pPortrait = nullptr;
    QAction* m_pLandscape = nullptr;
    QAction* m_pFirst = nullptr;
    QAction* m_pPrevious = nullptr;
    QAction* m_pNext = nullptr;
    QAction* m_pLast = nullptr;
    QAction* m_pSingle = nullptr;
    QAction* m_pFacing = nullptr;
    QAction* m_pAll = nullptr;
};
