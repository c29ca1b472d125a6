#include "views/table_undo.h"

void CTableUndo::Push(const CTableEdit& edit)
{
    if (edit.nBefore == edit.nAfter)
        return;
    // Edits of another set than the one the stack holds start it afresh.
    if (!m_edits.empty() && m_edits.back().strSet != edit.strSet)
        m_edits.clear();
    m_edits.push_back(edit);
    while (m_edits.size() > size_t(MAX_EDITS))
        m_edits.pop_front();
}

int CTableUndo::Pop(CTableEdit* pEdit)
{
    if (m_edits.empty())
        return 0;
    *pEdit = m_edits.back();
    m_edits.pop_back();
    return 1;
}
