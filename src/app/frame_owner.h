// CFrameOwner: what the main window asks of the application that owns it,
// for the commands that are the application's (opening and copying sets,
// the recent files, About and help) and for its own closing. CKVPCApp
// implements it.
#pragma once

#include <QString>

class CRecentFileList;

class CFrameOwner {
public:
    virtual ~CFrameOwner() = default;
    virtual CRecentFileList& RecentFiles() = 0;
    // nRecentIndex: the recent-file entry it came from. 1 opened.
    virtual int OpenDocumentFile(const QString& strPath, int nRecentIndex = -1) = 0;
    virtual void OnFileOpen() = 0;
    // "閉じる": the open set closed after the checks of quitting.
    virtual void OnFileClose() = 0;
    virtual void OnFileSaveAs() = 0;
    virtual void OnAppAbout() = 0;
    virtual void OnHelp() = 0;
    virtual void OnContextHelp() = 0;
    // The frame closes: the view's live run finished, the view's settings kept.
    virtual void OnFrameClosing() = 0;
};
