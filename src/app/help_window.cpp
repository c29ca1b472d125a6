/*
 * Shows the built-in help page in a dialog, picked by the interface language once, while the
 * window is being built. PlainText reads back whatever the browser ended up with, page or error
 * text.
 */
#include "app/help_window.h"

#include "platform/translation.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(Tr("ＫＶ シリーズ用 ヘルプ"));
    // Closing deletes the window; the application's QPointer then turns null, and the next help
    // request builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setOpenExternalLinks(false);
    QFile f(CurrentUiLanguage() == UI_ENGLISH ? QStringLiteral(":/kvpc/help_en.html")
                                              : QStringLiteral(":/kvpc/help.html"));
    if (f.open(QIODevice::ReadOnly))
        m_pBrowser->setHtml(QString::fromUtf8(f.readAll()));
    else
        m_pBrowser->setPlainText(Tr("ヘルプの本文が見つかりません。"));
    QDialogButtonBox* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    pButtons->button(QDialogButtonBox::Close)->setText(Tr("閉じる"));
    // Close has the reject role, so a click arrives here as rejected.
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::close);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pBrowser);
    pLayout->addWidget(pButtons);
    resize(640, 560);
}

QString CHelpWindow::PlainText() const
{
    return m_pBrowser->toPlainText();
}
