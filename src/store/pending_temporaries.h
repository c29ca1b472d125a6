// The temporary files this process holds, for a handler of a signal that
// ends the program to remove: written output not yet renamed into place.
#pragma once

#include <QByteArray>
#include <QString>

// The path of a temporary file that a signal ending the program removes
// while it is held (RemovePendingReplaceFiles). Drop forgets it, once the
// file was renamed into place or removed.
class CPendingTemporary {
public:
    CPendingTemporary() = default;
    CPendingTemporary(const CPendingTemporary&) = delete;
    CPendingTemporary& operator=(const CPendingTemporary&) = delete;
    ~CPendingTemporary() { Drop(); }
    void Hold(const QString& strPath);
    void Drop();
    QString Path() const { return m_strPath; }
    int IsHeld() const { return !m_strPath.isEmpty(); }

private:
    QString m_strPath;
    QByteArray m_byNative;
};

// The same for a native path the caller keeps alive until it drops it
// (no allocation: safe between creating the file and the signal).
void HoldPendingTemporary(const char* pszNativePath);
void DropPendingTemporary(const char* pszNativePath);

// Removes the temporary files of every CReplaceFile not yet committed or
// aborted, and of every CPendingTemporary held: for a handler of a signal
// that ends the program (only unlink is called, which may run inside a
// signal handler).
void RemovePendingReplaceFiles();
