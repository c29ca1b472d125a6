// The help window: how to use the program, from the help text built into
// it. One window, raised again when it is already open.
#pragma once

#include <QDialog>

class QTextBrowser;

class CHelpWindow : public QDialog {
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);
    QString PlainText() const;

private:
    QTextBrowser* m_pBrowser;
};
