// The undo of table edits: every sample the table wrote to a channel file,
// with the bytes it replaced, newest last. Ctrl+Z in the table takes the last
// edit back by writing the replaced sample to the file again. The stack holds
// the last MAX_EDITS edits of the open set; older ones are let go, and the
// stack is emptied when another set is opened.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>

struct CTableEdit {
    QString strSet;     // the set's path when the edit was made
    int nChannel = 0;   // 1..8
    uint32_t nRecord = 0;
    int16_t nBefore = 0;  // the sample the edit replaced
    int16_t nAfter = 0;   // the sample it wrote
};

class CTableUndo {
public:
    enum { MAX_EDITS = 1000 };

    // An edit that changed the stored sample.
    void Push(const CTableEdit& edit);
    // The newest edit, taken off the stack; 0 when there is none.
    int Pop(CTableEdit* pEdit);
    // Puts an edit whose undo could not be written back on top again.
    void Restore(const CTableEdit& edit) { m_edits.push_back(edit); }
    void Clear() { m_edits.clear(); }
    int Count() const { return int(m_edits.size()); }

private:
    std::deque<CTableEdit> m_edits;
};
