#include "views/conditions_page.h"

#include "platform/gui_draw_context.h"
#include "platform/translation.h"
#include "store/document.h"

namespace {

// Labels padded so that the values line up in the fixed-pitch font.
const char* const kLabels[6] = {
    "データの名称        ",  // data name, item 1
    "計測したデータ数    ",  // record count, item 4
    "計  測  周  期      ",  // period, item 2
    "計測開始日時        ",  // start time, item 3
    "機 器 番 号         ",  // device number, item 5
    "外部同期の条件      ",  // synchronisation, item 6
};
// Runs parallel to kLabels: entry i is the item drawn behind label i, so both arrays must be
// reordered together.
const int kItems[6] = {1, 4, 2, 3, 5, 6};

}  // namespace

CConditionsPageLayout DrawConditionsPage(const CKVPCDoc& doc, int nDisplaySize, CDrawContext& dc)
{
    const int s = nDisplaySize;
    CConditionsPageLayout layout;
    layout.nLeft = 1000;
    layout.nFontHeight = 2 * s;
    layout.nPitch = 4 * s;
    layout.nFirstTop = -8 * s;

    const int nSaved = dc.SaveDC();
    dc.SelectFont(DcFont(QString::fromUtf8(DC_DEFAULT_FACE), layout.nFontHeight));
    const auto line = [&](int x, int y, const QString& str) {
        dc.TextOut(x, y, str);
        layout.nLastTop = y;
        ++layout.nLines;
    };

    line(layout.nLeft + 4 * s, -8 * s, Tr(doc.ConditionText(0)) + Tr(QStringLiteral(" 計測条件の詳細")));
    for (int i = 0; i < 6; ++i)
        line(layout.nLeft, -(12 + 4 * i) * s, Tr(kLabels[i]) + Tr(doc.ConditionText(kItems[i])));
    line(layout.nLeft, -36 * s, QStringLiteral("計測チャンネル、センサーの種類、最大値、最小値"));
    for (int ch = 1; ch <= 8; ++ch)
        line(layout.nLeft, -40 * s - 4 * s * (ch - 1), doc.ChannelConditionLine(ch));
    dc.RestoreDC(nSaved);
    return layout;
}
