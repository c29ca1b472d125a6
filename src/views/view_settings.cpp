// The view's profile settings, the palette and the line kinds.
#include "views/view_settings.h"

#include "platform/settings.h"
#include "views/paint_options.h"
#include "views/view_state.h"

namespace {

// GetViewSetting's colour range 0..19 and the bound in PaletteColor both follow this table's
// length, so all three change together.
const QRgb kPalette[20] = {
    qRgb(255, 255, 255), qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0),
    qRgb(0, 255, 0),     qRgb(0, 0, 255),     qRgb(0, 255, 255),   qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0),
    qRgb(0, 128, 0),     qRgb(0, 0, 128),     qRgb(0, 128, 128),   qRgb(192, 220, 192),
    qRgb(160, 160, 164), qRgb(0, 0, 0),       qRgb(255, 251, 240), qRgb(166, 202, 240),
};

// Indexed by channel, so element 0 is never read. Channel 1 prints black (17) where the screen
// default is white (0), which would not show on white paper.
const int kPrintColorDefault[9] = {0, 17, 1, 2, 9, 4, 5, 6, 10};
const int kLineWidth[4] = {1, 6, 14, 26};

}  // namespace

QRgb PaletteColor(int nIndex)
{
    // Any index outside the table gives black, entry 17.
    if (nIndex < 0 || nIndex >= 20)
        return kPalette[17];
    return kPalette[nIndex];
}

int LineKindWidth(int nKind)
{
    // Kinds 0..3 are the range GetViewSetting accepts for "Line"; anything else draws at width 1.
    if (nKind < 0 || nKind > 3)
        return kLineWidth[0];
    return kLineWidth[nKind];
}

int GetViewSetting(int nKind, int nItem, int nChannel)
{
    QString strSection;
    QString strKey;
    // These values suit an on/off switch that is off by default; a case overrides only what
    // differs.
    int nMin = 0, nMax = 1, nDefault = 0;
    switch (nKind) {
    case VS_VALUE_CURSOR:
        strSection = QStringLiteral("ValueCursor");
        strKey = QStringLiteral("On_Off");
        break;
    case VS_DISPLAY_SIZE:
        strSection = QStringLiteral("GraphSize");
        strKey = QStringLiteral("On_Off");
        nMin = 50;
        nMax = 200;
        nDefault = 100;
        break;
    case VS_FIT_WINDOW:
        // The display size follows the window; on for a new profile.
        strSection = QStringLiteral("GraphSize");
        strKey = QStringLiteral("FitWindow");
        nMin = 0;
        nMax = 1;
        nDefault = 1;
        break;
    case VS_DISPLAY_LINE:
    case VS_PRINT_LINE:
        // Keeps the index into kPrintColorDefault within 1..8; a channel of 0 or 9 reads channel
        // 1's entries.
        if (nChannel < 1 || nChannel > 8)
            nChannel = 1;
        strSection = (nKind == VS_DISPLAY_LINE ? QStringLiteral("GraphD") : QStringLiteral("GraphP")) +
                     QString::number(nChannel);
        if (nItem == 0) {
            strKey = QStringLiteral("Color");
            nMax = 19;
            // Channel 4, for example, defaults to 3 (yellow) on screen and to 9 (dark red) in
            // print.
            nDefault = nKind == VS_DISPLAY_LINE ? nChannel - 1 : kPrintColorDefault[nChannel];
        } else {
            strKey = QStringLiteral("Line");
            nMax = 3;
        }
        break;
    case VS_AUTO_EXPORT:
        strSection = QStringLiteral("TextEx");
        strKey = nItem == 0 ? QStringLiteral("Auto") : QStringLiteral("RmAuto");
        break;
    default:
        return 0;
    }
    // 1000 lies above every nMax here, so a missing key fails the range check and yields nDefault.
    // A stored value out of range is replaced, not clamped: a display size of 30 becomes 100, not
    // 50. A setting whose range included 1000 would need another marker.
    const int n = CSettings::GetProfileInt(strSection, strKey, 1000);
    return n >= nMin && n <= nMax ? n : nDefault;
}

void ReadLineSettings(CViewState& st)
{
    // Element 0 of each array is left as it was.
    for (int ch = 1; ch <= 8; ++ch) {
        st.m_nLineColor[TARGET_SCREEN][ch] = GetViewSetting(VS_DISPLAY_LINE, 0, ch);
        st.m_nLineKind[TARGET_SCREEN][ch] = GetViewSetting(VS_DISPLAY_LINE, 1, ch);
        st.m_nLineColor[TARGET_PRINT][ch] = GetViewSetting(VS_PRINT_LINE, 0, ch);
        st.m_nLineKind[TARGET_PRINT][ch] = GetViewSetting(VS_PRINT_LINE, 1, ch);
    }
}
