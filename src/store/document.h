// CKVPCDoc: the program's single document. It holds the open data set (one
// time file and up to eight channel files), keeps one 256-record paging window
// of every file in memory, keeps the set's header both as fields (the working
// header, its protected base) and as a 256-byte image, and offers the file operations
// through which acquisitions, views, the export and Save As read and write the
// set, and the conversions and text forms of samples, times and conditions.
//
// Every per-file table is indexed by file index: 0 the time file, 1..8 the
// channels (the windows, m_nSensorCode[ch], m_szUnit[ch] ...).
//
// The unit fields (m_szUnit) hold code page 932 bytes, as the data files
// do; UnitOf() gives them as QString. Formatters return their texts.
#pragma once

#include "store/data_files.h"
#include "store/set_summary.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class CKVPCDoc;
class CSetWriter;
class CUiServices;
struct CFileChooserSpec;

// The save-file chooser of a data set: extension "cvt", name "TEMPDATA.cvt",
// filter "Data Files (*.cvt)|*.cvt||".
CFileChooserSpec SetChooserSpec(int bOverwritePrompt);

// Whoever shows the document (the views) is told to update through this.
class CDocObserver {
public:
    virtual ~CDocObserver() = default;
    virtual void OnDocumentUpdate(CKVPCDoc* pDoc) = 0;
};

// What the document asks of its views: None no set open; Shown the set is
// shown as the views stand; Loaded a set was just loaded (views reset);
// Redisplay a new display of the set was asked for.
enum class EDataState { None, Shown, Loaded, Redisplay };

// A sensor's name (8 code page 932 bytes), unit (2 bytes) and decimals.
struct CSensorText {
    char szName[9] = {};
    char szUnit[3] = {};
    int nDecimals = 1;
    QString Name() const;
    QString Unit() const;
};

class CKVPCDoc : protected CWorkingHeader {
public:
    CKVPCDoc();

    // ---- data state ----
    EDataState DataState() const { return m_nDataState; }
    // A set with records is open (whatever its views still have to do).
    bool HasSet() const { return m_nDataState != EDataState::None; }
    // A new display is asked for (a set just loaded or a redisplay).
    bool DisplayAsked() const { return m_nDataState == EDataState::Loaded || m_nDataState == EDataState::Redisplay; }
    void SetDataState(EDataState state) { m_nDataState = state; }

    // ---- data store fields ----
    // The record held in slot 0 of the windows. Moving it loads nothing:
    // LoadWindow and WriteWindow work at the start it has (LoadWindowsAt
    // moves it and loads).
    uint32_t WindowStart() const { return m_nWindowStart; }
    void SetWindowStart(uint32_t nStart) { m_nWindowStart = nStart; }
    // The records the window operations may reach (see WindowCount).
    uint32_t WindowEnd() const { return m_nWindowEnd; }
    void SetWindowEnd(uint32_t nEnd) { m_nWindowEnd = nEnd; }
    // First record of the table; with the value cursor, the cursor's record.
    uint32_t TopRecord() const { return m_nTopRecord; }
    void SetTopRecord(uint32_t nRecord) { m_nTopRecord = nRecord; }
    // Records of the open set; an acquisition sets it as its records arrive.
    uint32_t RecordCount() const { return m_nRecordCount; }
    void SetRecordCount(uint32_t nRecords) { m_nRecordCount = nRecords; }
    // Recording period of the set in milliseconds (from its header).
    uint32_t PeriodMs() const { return m_nPeriodMs; }
    // The header's title field (32 bytes, not NUL-terminated).
    const char* TitleField() const { return m_szTitle; }
    // The header's condition line (CONDITION_LINE_SIZE bytes).
    const char* ConditionLine() const { return m_szCondition; }
    int m_nDecimals[SET_FILES];
    int m_nChannelUsed[SET_FILES];  // 1 stored; 0, 2 no file
    int m_bExtremeSeen[SET_FILES];
    int m_nModelCode = 0;
    int m_nDeviceNumber = 0;
    int m_nSyncFlags = 0;  // SYNC_FLAG_*
    int m_nPeriodCode = 0;
    int32_t m_nMaxRaw[10];      // running extremes of an acquisition, by channel
    int32_t m_nMaxRawShown[10]; // their copies for the live display
    int32_t m_nMinRaw[10];
    int32_t m_nMinRawShown[10];
    int32_t MaxRawShown(int ch) const { return ch >= 0 && ch < 10 ? m_nMaxRawShown[ch] : 0; }
    int32_t MinRawShown(int ch) const { return ch >= 0 && ch < 10 ? m_nMinRawShown[ch] : 0; }
    int32_t m_nHeaderMax[SET_FILES];  // extremes as read from the channel headers
    int32_t m_nHeaderMin[SET_FILES];
    int32_t HeaderMax(int i) const { return i >= 0 && i < SET_FILES ? m_nHeaderMax[i] : 0; }
    int32_t HeaderMin(int i) const { return i >= 0 && i < SET_FILES ? m_nHeaderMin[i] : 0; }
    int m_nSensorCode[SET_FILES];     // channels 1..8
    char m_szUnit[10][2];     // unit per file index, from the channel headers
    int32_t MaxRaw(int ch) const { return ch >= 0 && ch < 10 ? m_nMaxRaw[ch] : 0; }
    int32_t MinRaw(int ch) const { return ch >= 0 && ch < 10 ? m_nMinRaw[ch] : 0; }
    int SensorCode(int i) const { return i >= 0 && i < SET_FILES ? m_nSensorCode[i] : 0; }
    int Decimals(int i) const { return i >= 0 && i < SET_FILES ? m_nDecimals[i] : 0; }
    // 1 stored; 0, 2 no file (2: the logger keeps the channel for itself).
    int ChannelUsed(int i) const { return i >= 0 && i < SET_FILES ? m_nChannelUsed[i] : 0; }
    // The two code page 932 bytes of file i's unit (not NUL-terminated).
    const char* UnitField(int i) const { return i >= 0 && i < 10 ? m_szUnit[i] : "  "; }
    // An acquisition's channel ch: its sensor code and the unit of its kind.
    void SetChannelSensor(int ch, int nSensorCode, const char* pszUnit2);
    int64_t m_timeStart = 0;    // start of the acquisition (header date and time)
    // The working header (the protected base CWorkingHeader) as it stands;
    // its fields are read through the methods above.
    const CWorkingHeader& WorkingHeader() const { return *this; }
    uint8_t m_byHeader[SET_HEADER_SIZE];  // header image in disk order
    const uint8_t* HeaderImage() const { return m_byHeader; }
    // Slots of each file's window that hold what the file holds: slots from
    // m_nWindowRead[i] on could not be read by the last LoadWindow (a member
    // removed or cut shorter while the set is open) and hold nothing of the
    // records they stand for. SET_WINDOW when the whole window is good; an
    // acquisition writing its own windows leaves it there. Use SlotRead.
    int m_nWindowRead[SET_FILES];
    // Every slot of every window counts as read: an acquisition fills the
    // windows itself.
    void MarkWindowsRead();

    // ---- data set files ----
    // Opens the set named by any of its members. 0 when the path cannot be
    // opened as a file or its time file's header is not a data set's (the
    // document is then unchanged; m_nOpenFault tells which). Does not touch
    // the recent-file list: OpenDocumentFile does that as well.
    int OnOpenDocument(const QString& strPath);
    enum { OPEN_FAULT_NONE = 0, OPEN_FAULT_NOT_A_SET = 1 };
    int m_nOpenFault = OPEN_FAULT_NONE;  // why the last OnOpenDocument refused
    int OpenFault() const { return m_nOpenFault; }
    // What an acquisition's set starts with: the start of the acquisition and
    // the logger's model, device number, synchronisation flags and period code.
    void SetAcquisition(int64_t timeStart, int nModelCode, int nDeviceNumber, int nSyncFlags, int nPeriodCode);
    void SetStartTime(int64_t timeStart) { m_timeStart = timeStart; }
    void SetChannelUsed(int i, int nUsed)
    {
        if (i >= 0 && i < SET_FILES)
            m_nChannelUsed[i] = nUsed;
    }
    void SetChannelDecimals(int ch, int nDecimals)
    {
        if (ch >= 0 && ch < SET_FILES)
            m_nDecimals[ch] = nDecimals;
    }
    int SyncFlags() const { return m_nSyncFlags; }
    int ModelCode() const { return m_nModelCode; }
    // OnOpenDocument and, on success, SetPathName.
    int OpenDocumentFile(const QString& strPath);
    // No set open any more: no records, no path, every channel unused; the
    // views are told.
    void CloseSet();
    // The document's path; with bAddToRecent the path hook is told (recent files).
    void SetPathName(const QString& strPath, int bAddToRecent = 1);
    // Path of the set (any member's spelling); empty when none is open.
    const QString& PathName() const { return m_strFileName; }

    // ---- the set an acquisition writes ----
    // From BeginAcquiredSet on, the document's path is the set a read-out or
    // the monitor is writing (the live display, the set writer and the
    // history start read it there); the path of the set open before is kept
    // until the acquisition ends one of the two ways below.
    void BeginAcquiredSet(const QString& strPath);
    // The acquisition leaves a set: its time file is opened as the
    // document's set (OpenDocumentFile, whose result this is).
    int OpenAcquiredSet();
    // The acquisition leaves no set of its own: the path of the set open
    // before comes back; with bReopen that set is opened again, and when
    // there was none or it cannot be opened any more, no set is open (the
    // acquisition's conditions are not left standing for it).
    void DropAcquiredSet(bool bReopen);
    QString MemberPath(int i) const { return ::MemberPath(m_strFileName, i); }

    // File operations by file index 0..8. Results: 1 done (also when a
    // channel is not stored and there is nothing to do), 0 bad index,
    // FILE_CANNOT_OPEN, FILE_SHORT (see data_files.h).
    // Header into the image; applied when the file holds records (then 1).
    // 0 when the file holds no records (a time file sets the count to 0).
    int LoadHeader(int i);
    int LoadWindow(int i);
    // The same through a reader already open on member i (a run of loads).
    int LoadWindow(int i, CFileReader& reader);
    int WriteWindow(int i);
    // The windows of the time file and of every used channel moved to start
    // at record nStart and loaded there.
    void LoadWindowsAt(uint32_t nStart);
    // One sample of channel ch written into its file at record nRecord (and
    // into the window when it holds that record). FILE_OK, 0 for a channel
    // not stored or a record past the set, or the failure of the write.
    // Only ChangeSample (analysis/history.h) calls it: every change of a
    // sample goes into the set's edit history.
    int WriteSampleAt(int ch, uint32_t nRecord, int16_t nRaw);
    int WriteHeader(int i);
    int CreateSetFile(int i);
    // CreateSetFile with the header built from the document's fields as they
    // stand (model, conditions, sensors, decimals, period, start time, the
    // records so far), so that a set cut at any moment is a valid set of
    // the records written: for acquisitions.
    int CreateSetFileWithHeader(int i);
    // What was written to file i reaches the disk before this returns.
    int SyncSetFile(int i);
    void BuildHeader(int nCode, int i);
    // Into pbyHeader (SET_HEADER_SIZE bytes): the header of member i of an
    // acquisition's set holding nRecords records, built from the document's
    // fields as they stand (as BuildHeader does; the record count stays).
    void BuildMemberHeader(int i, uint32_t nRecords, uint8_t* pbyHeader);
    // Records the window operations transfer now: min(256, end - start); 256
    // when the end lies below the start.
    int WindowCount() const;

    // Raw sample in slot k of channel ch, sign-extended; 0 outside the windows.
    int SampleAt(int ch, int k) const;
    // Time of the record in slot k (WindowStart() + k); 0 outside the window.
    int32_t TimeSlot(int k) const { return k >= 0 && k < SET_WINDOW ? m_timeWindow[k] : 0; }
    // An acquisition fills slot k of the windows as its records arrive:
    // channel ch's sample, the record's time. A channel outside 1..8 or a
    // slot outside the window changes nothing.
    void PutSampleSlot(int ch, int k, int16_t nRaw);
    void PutTimeSlot(int k, int32_t nTime);
    // The n records of the windows from slot k appended to the set through
    // writer: its Append result; 0 for slots outside the window.
    [[nodiscard]] int AppendSlots(CSetWriter& writer, int k, int n) const;
    // 1 when slot k of file i's window holds that file's record (the table
    // shows an unread slot as a blank cell; a graph trace breaks there).
    int SlotRead(int i, int k) const
    {
        return i >= 0 && i < SET_FILES && k >= 0 && k < m_nWindowRead[i];
    }
    // Running maximum and minimum of channel ch during an acquisition.
    void UpdateExtremes(int ch, int nRaw);
    // Clears the flag and both extremes of a channel before an acquisition.
    void ResetExtremes(int ch);

    // Save As: asks for the new name and copies the set. 1 copied; 0 not
    // offered (no data), cancelled or refused; negative when a member could not
    // be copied completely.
    int SaveSetAs(CUiServices* pUi);
    // The copy itself, onto the set named by strNewPath.
    int CopySetTo(const QString& strNewPath, CUiServices* pUi);

    // Block summary of the set for the graph, brought up to the set as it
    // stands (the document's own writes keep it true).
    const CSetSummary& UpdateSummary() const
    {
        m_summary.Update(m_strFileName, m_nRecordCount, m_nChannelUsed);
        return m_summary;
    }
    CSetSummary& Summary() const { return m_summary; }

    // ---- update of the views, recent files ----
    int AddObserver(CDocObserver* pObserver);
    void RemoveObserver(CDocObserver* pObserver);
    void UpdateAllViews();
    // Called with the path whenever the document takes a path as its own.
    std::function<void(const QString&)> m_onPathSet;

    // ---- models and channels ----
    int IsTemperatureChannel(int ch) const;
    int IsVoltageChannel(int ch) const;
    // The channel flag when the channel belongs to the axis (0 temperature,
    // 1 voltage), else 0.
    int ChannelOnAxis(int nAxis, int ch) const;

    // ---- conversion and formatting ----
    // The name, unit and decimals of sensor code nCode on channel ch of the
    // set's model.
    CSensorText SensorText(int nCode, int ch) const;
    // The table's column heading of channel ch ("1ch ﾟC"); the digit only
    // for a channel inside nLow..nHigh.
    QString ChannelLabelText(int ch, int nLow, int nHigh) const;
    // A logger's BCD time group as seconds since the epoch into *pnTime: 0,
    // or the DecodeTimeGroup fault (1 also for a time past 32 bits).
    static int TimeFromBcd(int y, int mo, int d, int h, int mi, int s, int64_t* pnTime);
    // Condition item nItem: 0 model, 1 set name, 2 period, 3 and 31 start
    // (one line, two lines), 4 record count, 5 device, 6 synchronisation.
    QString ConditionText(int nItem) const;
    // The conditions page's line of channel ch.
    QString ChannelConditionLine(int ch) const;
    int CheckRange(int nRaw, int nModel) const;

    QString UnitOf(int i) const;

private:
    EDataState m_nDataState = EDataState::None;
    QString m_strFileName;         // path of the set (any member's spelling)
    QString m_strPathBeforeAcquiredSet;  // the set open when BeginAcquiredSet came

    int LoadWindowThrough(int i, CFileReader* pReader);
    void ApplyHeader(int i, int64_t nFileSize);
    void ResetChannelFields(int ch);
    int FirstRecordTime(int64_t* pnTime) const;

    // Removed observers leave a null entry, reused by the next AddObserver, so
    // an observer may remove itself during UpdateAllViews.
    std::vector<CDocObserver*> m_pObservers;
    uint32_t m_nWindowStart = 0;
    uint32_t m_nWindowEnd = 2;
    uint32_t m_nTopRecord = 0;
    int32_t m_timeWindow[SET_WINDOW];
    int16_t m_sampleWindow[SET_FILES][SET_WINDOW];  // [1..8]; row 0 unused
    mutable CSetSummary m_summary;
};
