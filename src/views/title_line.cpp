/*
 * Joins the set's first two condition texts and, in table mode, a page label into one string,
 * draws it at a fixed place and returns its measured box. The page font is selected before any
 * text is measured, because the padding is worked out from those widths.
 */
#include "views/title_line.h"

#include "platform/gui_draw_context.h"
#include "platform/translation.h"
#include "store/document.h"
#include "views/view_state.h"

CTitleLayout DrawTitleLine(const CKVPCDoc& doc, const CViewState& st, CDrawContext& dc, int nPage, int nLastPage)
{
    const int s = st.m_nDisplaySize;
    const int nSaved = dc.SaveDC();
    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), PageFontHeight(s)));

    QString strTitle = Tr(doc.ConditionText(0)) + Tr("、  ");
    strTitle += doc.ConditionText(1);
    if (st.m_nViewMode == EViewMode::Table) {
        const QString strPage =
            QStringLiteral(" Page ") + QString::number(nPage) + Tr("／") + QString::number(nLastPage);
        const double u = st.m_nSampleWidth / 6.0;
        const int K = st.m_nLastColumn - st.m_nFirstColumn + 1;
        // With 8 columns the line may reach 7 * 8 + 22 = 78 digit widths plus 0.75 * s. The room
        // both texts leave is filled with whole spaces, rounded down; with none left the label
        // follows directly.
        const int nGap = int((7 * K + 22) * u + 0.75 * s - dc.GetTextExtent(strTitle).width() -
                             dc.GetTextExtent(strPage).width());
        const int nSpace = dc.GetTextExtent(QStringLiteral(" ")).width();
        if (nGap > 0 && nSpace > 0)
            strTitle += QString(nGap / nSpace, QLatin1Char(' '));
        strTitle += strPage;
    }
    CTitleLayout layout;
    layout.strText = strTitle;
    layout.nX = 1000;
    layout.nY = -s;
    const QSize size = dc.GetTextExtent(strTitle);
    layout.nWidth = size.width();
    layout.nHeight = size.height();
    dc.TextOut(layout.nX, layout.nY, strTitle);
    dc.RestoreDC(nSaved);
    return layout;
}
