// A view on a document on a small data set in a temporary folder, drawn
// through the recording context (100 dpi: one pixel is ten logical units).
#pragma once

#include "link/logger_connection.h"
#include "operations/link_messages.h"
#include "platform/gui_draw_context.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"
#include "store/set_fixture.h"
#include "views/kvpc_view.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct ViewOnSet {
    QTemporaryDir dir;
    CVirtualClock clock{1000};
    CRecordingUi ui;
    CKVPCDoc doc;
    CRecordingDC dc;
    std::unique_ptr<CLoggerConnection> pConn;
    std::unique_ptr<CKVPCView> pView;
    fixture::SetSpec spec;
    QString strPath;

    explicit ViewOnSet(const fixture::SetSpec& s = fixture::SetSpec(), int nDisplaySize = 100) : spec(s)
    {
        RegisterSimBackend();
        strPath = dir.filePath(QStringLiteral("RUN.cvt"));
        fixture::WriteSet(strPath, spec);
        pConn = CLoggerConnection::Create(QStringLiteral("sim:KV7A"), &clock);
        ShowLinkBusyAsWaitCursor(pConn->Link(), &ui);
        pView = std::make_unique<CKVPCView>(&doc, &ui, *pConn);
        pView->SetMeasureDC(&dc);
        pView->resize(800, 600);
        pView->State().m_nDisplaySize = nDisplaySize;
        pView->State().m_bValueCursor = false;
        EXPECT_EQ(doc.OpenDocumentFile(strPath), 1);
        Draw();
    }
    CKVPCView& View() { return *pView; }
    // One paint of the view.
    void Draw()
    {
        dc.Clear();
        pView->OnDraw(dc);
    }
    // The text drawn at (x, y), or a null string.
    QString TextAt(int x, int y) const
    {
        for (const CRecordingDC::CItem& item : dc.m_items)
            if (item.nKind == CRecordingDC::ITEM_TEXT && item.pts[0] == QPoint(x, y))
                return item.strText;
        return QString();
    }
    // Clicks the table cell (column 1..K, row 1..16) at its middle, given in
    // client pixels as the mouse would.
    void ClickCell(int nColumn, int nRow)
    {
        const int u = pView->State().m_nSampleWidth / 6;
        const int s = pView->State().m_nDisplaySize;
        const int R = pView->State().m_nSampleHeight + 6 * s / 10;
        const int x1 = (19 * u + 3 * s / 4);
        const int g = (18 * s + 5) / 10 + pView->State().m_nSampleHeight;
        const int x = x1 + nColumn * 7 * u + 7 * u / 2;
        const int y = g + (nRow - 1) * R + R / 2;
        pView->OnLButtonDown(QPoint(x / 10, y / 10));
    }
    void Type(const char* psz)
    {
        for (const char* p = psz; *p; ++p)
            pView->OnChar(QChar(QLatin1Char(*p)));
    }
    // Sample of channel ch at record r as stored in the channel file.
    int StoredSample(int ch, int r) const
    {
        const QByteArray by = fixture::ReadBytes(fixture::Member(strPath, ch));
        return fixture::Get16(by, 256 + 2 * r);
    }
};
