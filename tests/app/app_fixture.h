// The whole program on the emulated logger and the virtual clock, with the
// user-interface services recorded and the chooser answered from a script.
#pragma once

#include "app/kvpc_app.h"
#include "app/main_frame.h"
#include "app/recent_files.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"
#include "sim/sim_driver.h"
#include "store/set_fixture.h"
#include "views/kvpc_view.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Recording services that can look at the program whenever the status text
// changes (a logger operation holds the thread meanwhile).
class CProbeUi : public CRecordingUi {
public:
    void ShowStatus(const QString& strText) override
    {
        CRecordingUi::ShowStatus(strText);
        if (m_onStatus)
            m_onStatus(strText);
    }
    std::function<void(const QString&)> m_onStatus;
};

struct AppRun {
    QTemporaryDir dir;
    CVirtualClock clock{5000};
    CProbeUi ui;
    std::unique_ptr<CKVPCApp> pApp;

    explicit AppRun(const QString& strFile = QString(), int bShow = 0, int* pnInit = nullptr)
    {
        RegisterSimBackend();
        CRecentFileList().WriteList();  // no recent files from earlier tests
        pApp = std::make_unique<CKVPCApp>();
        CAppOptions opt;
        opt.strDevice = QStringLiteral("sim:KV7A");
        opt.strFile = strFile;
        opt.pUi = &ui;
        opt.pClock = &clock;
        opt.bShow = bShow;
        const int n = pApp->InitInstance(opt);
        if (pnInit)
            *pnInit = n;
        else
            EXPECT_EQ(n, 1);
    }
    CKVPCApp& App() { return *pApp; }
    CMainFrame& Frame() { return *pApp->MainFrame(); }
    CKVPCView& View() { return *pApp->View(); }
    CKVPCDoc& Doc() { return pApp->Document(); }
    // A set of n records named strName in the temporary folder.
    QString MakeSet(const char* pszName, int nRecords = 20)
    {
        fixture::SetSpec spec;
        spec.nRecords = nRecords;
        const QString strPath = dir.filePath(QString::fromLatin1(pszName));
        fixture::WriteSet(strPath, spec);
        return strPath;
    }
};
