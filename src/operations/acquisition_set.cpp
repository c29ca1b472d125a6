#include "operations/acquisition_set.h"

#include "platform/ui_services.h"
#include "store/document.h"
#include "store/set_files.h"
#include "store/set_journal.h"
#include "store/set_writer.h"


int ChooseAcquisitionSet(CUiServices& ui, QString* pstrPath)
{
    QString strPath;
    if (!ui.ChooseSaveFile(SetChooserSpec(1), strPath)) {
        ui.RestoreArrowCursor();
        return 0;
    }
    // The members replace the name's last character: a set is named ".cvt".
    strPath = WithSetExtension(strPath);
    // An existing set stays untouched until there is data.
    QString strError;
    if (!CheckSetCanBeCreated(strPath, &strError)) {
        ui.MessageBox(QString::fromUtf8(kDataFailed) + QLatin1Char('\n') + strError);
        ui.RestoreArrowCursor();
        return -1;
    }
    *pstrPath = strPath;
    return 1;
}

int BeginAcquisitionSet(CSetWriter& w, CKVPCDoc& doc, const QString& strPath)
{
    int bMember[SET_FILES] = {1};
    for (int ch = 1; ch <= 8; ++ch)
        bMember[ch] = doc.ChannelUsed(ch) == 1;
    CKVPCDoc* pDoc = &doc;
    auto header = [pDoc](int i, uint32_t nRecords, uint8_t* pbyHeader) {
        pDoc->BuildMemberHeader(i, nRecords, pbyHeader);
    };
    doc.SetWindowStart(0);
    doc.MarkWindowsRead();  // the acquisition's own windows
    return w.Begin(strPath, bMember, header, ESetWriteMode::Backup);
}
