// A read-out against the emulator on the virtual clock, into a temporary
// folder, with the results at hand.
#pragma once

#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "operations/readout.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/document.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// CRecordingUi that lets a test act at a status text (to disturb the files
// or stop the read-out in the middle).
class CHookedUi : public CRecordingUi {
public:
    void ShowStatus(const QString& strText) override
    {
        CRecordingUi::ShowStatus(strText);
        if (m_onStatus)
            m_onStatus(strText);
    }
    std::function<void(const QString&)> m_onStatus;
};

struct ReadOutRun {
    CVirtualClock clock{123456};
    std::unique_ptr<CSimDriver> pDrv;
    CHookedUi ui;
    std::unique_ptr<CLoggerLink> pLink;
    CKVPCDoc doc;
    QTemporaryDir dir;
    bool bReading = false;
    volatile std::sig_atomic_t bStop = 0;
    int nResult = 0;

    explicit ReadOutRun(const QString& strOptions, const CSimOptions* pOpt = nullptr)
    {
        CSimOptions opt;
        QString strError;
        if (pOpt)
            opt = *pOpt;
        else
            EXPECT_TRUE(ParseSimOptions(strOptions, opt, &strError)) << strError.toStdString();
        pDrv = std::make_unique<CSimDriver>(opt, &clock);
        pLink = std::make_unique<CLoggerLink>(pDrv.get(), &clock);
        ShowLinkBusyAsWaitCursor(*pLink, &ui);
        EXPECT_TRUE(pLink->LoadDriver());
    }
    QString Path(const char* psz = "RUN.cvt") const { return dir.filePath(QString::fromLatin1(psz)); }
    // Runs the read-out; the chooser answers strPath (the set's default path
    // when null, cancel when empty).
    int Run(const QString& strPath = QString())
    {
        ui.m_savePaths.push_back(strPath.isNull() ? Path() : strPath);
        CReadOutContext ctx;
        ctx.pLink = pLink.get();
        ctx.pDoc = &doc;
        ctx.pUi = &ui;
        ctx.pbReading = &bReading;
        ctx.pbStop = &bStop;
        nResult = ReadOutLogger(ctx);
        return nResult;
    }
    CSimLogger& Logger() { return pDrv->Logger(); }
    qint64 Size(const char* psz) const { return QFileInfo(Path(psz)).size(); }
    // The logger's own time of the start record's point 0 (local, seconds).
    int64_t StartRecordTime()
    {
        uint8_t g[6];
        for (int i = 0; i < 6; ++i) g[i] = Logger().MemoryByte(uint32_t(4 + i));
        QDateTime t;
        EXPECT_EQ(DecodeTimeGroup(g, &t), 0);
        return t.toSecsSinceEpoch();
    }
    // Sample k of channel ch through the document's paging.
    int Sample(int ch, uint32_t k)
    {
        doc.SetWindowStart(k & ~0xFFu);
        doc.LoadWindow(ch);
        return doc.SampleAt(ch, int(k - doc.WindowStart()));
    }
    int32_t Time(uint32_t k)
    {
        doc.SetWindowStart(k & ~0xFFu);
        doc.LoadWindow(0);
        return doc.TimeSlot(k - doc.WindowStart());
    }
};

