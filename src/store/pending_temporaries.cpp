/*
 * Keeps a fixed table of path pointers in which holding claims the first empty slot, dropping
 * empties the one with the same pointer, and removal unlinks what is left, without a lock or an
 * allocation.
 */
#include "store/pending_temporaries.h"

#include "store/data_files.h"

#include <atomic>
#include <unistd.h>

namespace {
// The temporary files held, for a signal handler to remove: a slot holds
// the path while the file exists.
std::atomic<const char*> g_pendingTemp[4 * SET_FILES];
}  // namespace

void HoldPendingTemporary(const char* psz)
{
    for (auto& slot : g_pendingTemp) {
        const char* pszFree = nullptr;
        if (slot.compare_exchange_strong(pszFree, psz))
            return;
    }
}

void DropPendingTemporary(const char* psz)
{
    for (auto& slot : g_pendingTemp) {
        // Matched by address, not by text, so callers must drop the very pointer they held.
        const char* pszHeld = psz;
        if (slot.compare_exchange_strong(pszHeld, nullptr))
            return;
    }
}
void CPendingTemporary::Hold(const QString& strPath)
{
    // The old bytes must leave the table before the assignment below may free them.
    Drop();
    m_strPath = strPath;
    m_byNative = NativePath(strPath);
    HoldPendingTemporary(m_byNative.constData());
}

void CPendingTemporary::Drop()
{
    if (!m_byNative.isEmpty())
        DropPendingTemporary(m_byNative.constData());
    m_byNative.clear();
    m_strPath.clear();
}

void RemovePendingReplaceFiles()
{
    for (auto& slot : g_pendingTemp)
        if (const char* psz = slot.load())
            ::unlink(psz);
}
