/*
 * Shows an already computed CStatsForm as a read-only table with a copy button. Only a reference
 * to the form is kept, so the form must outlive the dialog. BuildControls sizes the window from
 * the form's rows, and OnInitDialog fills the table that BuildControls added, so it has to run
 * later.
 */
#include "analysis/stats_dlg.h"

#include "platform/translation.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>

CStatsDlg::CStatsDlg(const CStatsForm& form, QWidget* pParent, CUiServices* pUi)
    : CDialog(IDD_STATS, QStringLiteral("統計"), pParent, pUi), m_form(form)
{
}

void CStatsDlg::BuildControls()
{
    const int nRows = int(m_form.Rows().size());
    // The rows include the header: eight channels make 9 rows and a height of 24 + 99 = 123.
    const int nHeight = 24 + nRows * 11;
    SetClientSize(740, nHeight + 50);
    AddStatic(m_form.Caption(), 8, 8, 724, 10, IDC_STATS_CAPTION);
    auto* pTable = new QTableWidget(this);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->verticalHeader()->setVisible(false);
    AddControl(IDC_STATS_TABLE, pTable, 8, 22, 724, nHeight);
    AddButton(IDC_STATS_COPY, QStringLiteral("クリップボードにコピー"), 8, nHeight + 30, 100, 14);
    AddButton(IDCANCEL, QStringLiteral("閉じる"), 682, nHeight + 30, 50, 14, 1);
}

int CStatsDlg::OnInitDialog()
{
    auto* pTable = static_cast<QTableWidget*>(GetDlgItem(IDC_STATS_TABLE));
    const QList<QStringList> rows = m_form.Rows();
    if (rows.isEmpty())
        return 1;
    pTable->setColumnCount(int(rows[0].size()));
    QStringList headers = rows[0];
    for (QString& str : headers)
        str = Tr(str);
    pTable->setHorizontalHeaderLabels(headers);
    pTable->setRowCount(int(rows.size()) - 1);
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* pItem = new QTableWidgetItem(Tr(rows[r][c]));
            // Alignment goes by the untranslated text. A leading digit or minus sign aligns right,
            // which also takes in times and the "-" placeholders.
            const QChar c0 = rows[r][c].isEmpty() ? QChar() : rows[r][c][0];
            if (c0.isDigit() || c0 == QLatin1Char('-'))
                pItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pTable->setItem(r - 1, c, pItem);
        }
    pTable->resizeColumnsToContents();
    pTable->resizeRowsToContents();
    return 1;
}

void CStatsDlg::OnCommand(int nId, int nCode)
{
    if (nId == IDC_STATS_COPY && nCode == CTL_CLICKED)
        QApplication::clipboard()->setText(m_form.ClipboardText());
}
