#include "operations/acquisition_set.h"

#include "store/document.h"
#include "store/set_writer.h"

#include <cstring>

int BeginAcquisitionSet(CSetWriter& w, CKVPCDoc& doc, const QString& strPath)
{
    int bMember[SET_FILES] = {1};
    for (int ch = 1; ch <= 8; ++ch)
        bMember[ch] = doc.m_nChannelUsed[ch] == 1;
    CKVPCDoc* pDoc = &doc;
    auto header = [pDoc](int i, uint32_t nRecords, uint8_t* pbyHeader) {
        const uint32_t nSaved = pDoc->m_nRecordCount;
        pDoc->m_nRecordCount = nRecords;
        pDoc->m_nFileKind = i == 0 ? 3 : 1;
        pDoc->BuildHeader(i == 0 ? 0 : pDoc->m_nSensorCode[i], i);
        std::memcpy(pbyHeader, pDoc->m_byHeader, SET_HEADER_SIZE);
        pDoc->m_nRecordCount = nSaved;
    };
    doc.m_nWindowStart = 0;
    for (int i = 0; i < SET_FILES; ++i)
        doc.m_nWindowRead[i] = SET_WINDOW;  // the acquisition's own windows
    return w.Begin(strPath, bMember, header, SET_WRITE_BACKUP);
}
