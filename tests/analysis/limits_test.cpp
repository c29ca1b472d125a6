// Warning limits: kept in the profile per set and as the default of new
// sets, read back safely from a damaged profile; the form and the dialog
// that set them; the statistics dialog and its clipboard copy.
#include "analysis/limits.h"
#include "analysis/limits_dlg.h"
#include "analysis/limits_form.h"
#include "analysis/stats_dlg.h"
#include "analysis/stats_form.h"
#include "platform/settings.h"
#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes each flag next to its bound, while the aggregate lists the three flags first: Lim(1, 1,
// -2.5, 1, 8) becomes {1, 1, 1, -2.5, 8}. The initialiser depends on the field order of
// CChannelLimits.
CChannelLimits Lim(int bSet, int bLow, double dLow, int bHigh, double dHigh)
{
    return CChannelLimits{bSet, bLow, bHigh, dLow, dHigh};
}

// A bound's value counts only while its flag is on, so a leftover number behind a cleared flag
// does not make two limits differ. The tick is compared in every case.
bool Same(const CChannelLimits& a, const CChannelLimits& b)
{
    return a.bSet == b.bSet && a.bLow == b.bLow && a.bHigh == b.bHigh && (!a.bLow || a.dLow == b.dLow) &&
           (!a.bHigh || a.dHigh == b.dHigh);
}

// The member order matters: strPath is built from dir, and doc is destroyed before dir removes the
// folder.
struct SetOnDisk {
    QTemporaryDir dir;
    QString strPath = dir.filePath(QStringLiteral("RUN.cvt"));
    CKVPCDoc doc;
    explicit SetOnDisk(int nChannels = 2)
    {
        fixture::SetSpec spec;
        spec.nRecords = 30;
        // The flags count from 0 while limits count from 1: with nChannels 2, flags 0 and 1 are
        // set and the set holds channels 1 and 2.
        for (int k = 0; k < 8; ++k)
            spec.nChannelFlag[k] = k < nChannels ? 1 : 0;
        fixture::WriteSet(strPath, spec);
        // ASSERT_* cannot be used in a constructor, so a failed open is reported here and the test
        // still runs on.
        EXPECT_EQ(doc.OpenDocumentFile(strPath), 1);
    }
};

}  // namespace

TEST(LimitsSettingsTest, KeptPerSetWithTheLastAsTheDefaultOfNewSets)
{
    QTemporaryDir dir;
    // Neither file is created; the paths serve only to tell the two sets' entries apart.
    const QString strA = dir.filePath(QStringLiteral("A.cvt")), strB = dir.filePath(QStringLiteral("sub/B.cvt"));
    CChannelLimits a[9], b[9], got[9];
    a[1] = Lim(1, 1, -2.5, 1, 8);
    a[3] = Lim(0, 0, 0, 1, 30.25);  // kept while not ticked
    SaveSetLimits(strA, a);
    LoadSetLimits(strA, got);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_TRUE(Same(got[ch], a[ch])) << ch;
    // A set without an entry starts from the last limits set.
    LoadSetLimits(strB, got);
    EXPECT_TRUE(Same(got[1], a[1]));
    // Limits cleared for B stay cleared although the default has some.
    SaveSetLimits(strB, b);
    // Saving A again makes its limits the default once more. Without this the last limits saved
    // would be B's empty ones, and the check below could not tell B's own entry from the default.
    SaveSetLimits(strA, a);
    LoadSetLimits(strB, got);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_FALSE(got[ch].bSet || got[ch].bLow || got[ch].bHigh) << ch;
    LoadSetLimits(strA, got);
    EXPECT_TRUE(Same(got[1], a[1]));
}

TEST(LimitsSettingsTest, DamagedEntriesAreLeftOutOrSwitchedOff)
{
    // An entry reads channel:tick:low:high, with commas between entries and an empty field for a
    // bound that is off. So "2:1:1.5:" is channel 2, ticked, low 1.5, no high. Bounds in the wrong
    // order keep their values and lose only the tick, whereas an unreadable bound drops the whole
    // entry.
    const struct {
        const char* psz;
        int ch;
        CChannelLimits want;
    } kCases[] = {
        {"2:1:1.5:", 2, Lim(1, 1, 1.5, 0, 0)},
        {"2:1:abc:5", 2, CChannelLimits()},      // a bound that is no number
        {"2:1:inf:5", 2, CChannelLimits()},
        {"9:1:0:1,0:1:0:1", 2, CChannelLimits()}, // no such channel
        {"2:1:5:3", 2, Lim(0, 1, 5, 1, 3)},       // the wrong way round: off
        {"2:1::", 2, CChannelLimits()},           // a tick without bounds: off
        {"2:1:0", 2, CChannelLimits()},
        {"garbage,,2:1:0:1:9", 2, CChannelLimits()},
    };
    for (const auto& c : kCases) {
        CChannelLimits got[9];
        // Starts from limits that no case expects, so an entry that is left out must also clear
        // what the array held before; merely skipping it would leave 7..9 and fail.
        got[c.ch] = Lim(1, 1, 7, 1, 9);
        ParseLimitsSetting(QString::fromLatin1(c.psz), got);
        EXPECT_TRUE(Same(got[c.ch], c.want)) << c.psz;
    }
}

TEST(LimitsFormTest, ChecksEveryChannelAndNamesTheFault)
{
    // Three stored channels give three rows, and row index 2 is channel 3, the one the cases below
    // vary.
    SetOnDisk set(3);
    CChannelLimits in[9];
    in[2] = Lim(1, 1, -1, 1, 4.5);
    CLimitsForm form;
    form.Load(set.doc, in);
    ASSERT_EQ(form.m_rows.size(), 3u);
    EXPECT_EQ(form.m_rows[1].strLow, QStringLiteral("-1"));
    EXPECT_EQ(form.m_rows[1].strHigh, QStringLiteral("4.5"));
    EXPECT_EQ(form.m_rows[0].strUnit, QStringLiteral("°C"));
    const struct {
        int bTick;
        const char *pszLow, *pszHigh;
        const char* pszMessage;  // nullptr: accepted
    } kCases[] = {
        {1, "-1", "4.5", nullptr},
        {1, "", "4.5", nullptr},
        {0, "", "", nullptr},
        {1, "1e3", "4", "3ch の下限が数値ではありません。"},
        {1, "1", "x", "3ch の上限が数値ではありません。"},
        {1, "", "", "3ch の下限か上限を入力してください。"},
        {1, "5", "5", "3ch の下限は上限より小さくしてください。"},
        {0, "6", "5", "3ch の下限は上限より小さくしてください。"},
    };
    for (const auto& c : kCases) {
        // Each case sets the row's tick and both texts, so nothing carries over from the case
        // before and one form serves them all.
        form.m_rows[2].bTick = c.bTick;
        form.m_rows[2].strLow = QString::fromLatin1(c.pszLow);
        form.m_rows[2].strHigh = QString::fromLatin1(c.pszHigh);
        CChannelLimits out[9];
        // A marker value: if Check wrote to out before finding the fault, the 100 would be gone.
        out[3] = Lim(1, 1, 100, 0, 0);
        QString strMessage;
        const int bOk = form.Check(out, &strMessage);
        EXPECT_EQ(bOk, c.pszMessage == nullptr) << c.pszLow << " " << c.pszHigh;
        if (c.pszMessage) {
            EXPECT_EQ(strMessage, QString::fromUtf8(c.pszMessage));
            EXPECT_EQ(out[3].dLow, 100);  // nothing given back on a fault
        } else {
            EXPECT_EQ(out[3].bSet, c.bTick);
            // Channel 2 comes back as loaded, which shows that the numbers survive the way into
            // text and back.
            EXPECT_TRUE(Same(out[2], in[2]));
        }
    }
}

TEST(LimitsDialogTest, OkTakesTheTypedLimitsAndRefusesNonsense)
{
    SetOnDisk set(2);
    CChannelLimits in[9];
    CLimitsForm form;
    form.Load(set.doc, in);
    CRecordingUi ui;
    CLimitsDlg dlg(form, nullptr, &ui);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("警告範囲の設定"));
    // Control ids are the base plus the channel number, so + 3 would be channel 3.
    EXPECT_EQ(dlg.GetDlgItem(IDC_LIMIT_TICK + 3), nullptr);  // no row for a channel the set lacks
    ASSERT_EQ(dlg.ClickDlgItem(IDC_LIMIT_TICK + 2), 1);
    dlg.SetDlgItemText(IDC_LIMIT_LOW + 2, QStringLiteral("30"));
    dlg.SetDlgItemText(IDC_LIMIT_HIGH + 2, QStringLiteral("20"));
    // 30 over 20 is refused: the dialog stays open with one message, and the typed texts remain
    // for correction.
    dlg.OnOK();
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], QStringLiteral("2ch の下限は上限より小さくしてください。"));
    // Only the low bound is retyped; the high one is still 20 from the refused attempt, hence the
    // expected -3.5 to 20.
    dlg.SetDlgItemText(IDC_LIMIT_LOW + 2, QStringLiteral("-3.5"));
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nResult, IDOK);
    EXPECT_TRUE(Same(dlg.m_limits[2], Lim(1, 1, -3.5, 1, 20)));
    EXPECT_FALSE(dlg.m_limits[1].bSet);
}

TEST(StatsDialogTest, ShowsTheFormsTableAndCopiesItTabSeparated)
{
    SetOnDisk set(2);
    CChannelLimits lim[9];
    lim[1] = Lim(1, 1, 0, 1, 5);
    CStatsForm form;
    QString strMessage;
    // Asks for records 5 to 1000 of a set holding 0..29, so the end is cut to 29 and the caption
    // counts 29 - 5 + 1 = 25 records.
    ASSERT_EQ(form.Compute(set.doc, 5, 1000, lim, &strMessage), 1) << strMessage.toStdString();
    EXPECT_EQ(form.Stats().nFirst, 5u);
    EXPECT_EQ(form.Stats().nLast, 29u);  // clipped to the set
    EXPECT_TRUE(form.Caption().contains(QStringLiteral("RUN.cvt")));
    EXPECT_TRUE(form.Caption().contains(QStringLiteral("データ 5～29 (25 件)")));
    CRecordingUi ui;
    CStatsDlg dlg(form, nullptr, &ui);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("統計"));
    const auto* pTable = static_cast<QTableWidget*>(dlg.GetDlgItem(IDC_STATS_TABLE));
    const QList<QStringList> rows = form.Rows();
    // These two stop the test before the loop below, where item() would return null for a cell the
    // table lacks.
    ASSERT_EQ(pTable->rowCount(), 2);
    ASSERT_EQ(pTable->columnCount(), rows[0].size());
    // Row 0 of Rows() holds the headings, so row r of the form is row r - 1 of the table.
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(pTable->item(r - 1, c)->text(), rows[r][c]);
    EXPECT_EQ(pTable->horizontalHeaderItem(int(rows[0].size()) - 1)->text(), QStringLiteral("判定"));
    ASSERT_EQ(dlg.ClickDlgItem(IDC_STATS_COPY), 1);
    const QString strCopy = QApplication::clipboard()->text();
    EXPECT_EQ(strCopy, form.ClipboardText());
    // One heading line and one line for each of the two channels; SkipEmptyParts ignores the empty
    // piece after a final line break.
    EXPECT_EQ(strCopy.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    EXPECT_TRUE(strCopy.startsWith(QStringLiteral("ch\t単位\t")));
}
