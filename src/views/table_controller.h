// CTableController: the numeric table's side of the view. It owns what the
// table needs between events (the layout last drawn for the hit tests, the
// undo of edits) and the table's rules over the view state and the
// document: paging the document's windows to the top record, the scroll
// codes, the selected cell, typed values written straight to the channel
// file, Ctrl+Z.
//
// The table is always drawn from the window's top-left corner; the scroll
// bars are its own controls (the vertical one on a 0..450 scale over the
// records, the horizontal one hiding and showing columns). Results: 1
// handled or done, 0 not.
#pragma once

#include "views/table_painter.h"
#include "views/table_undo.h"

#include <cstdint>

class CDrawContext;
class CKVPCDoc;
class CUiServices;
class CViewHost;
class QChar;
struct CViewState;

class CTableController {
public:
    CTableController(CKVPCDoc& doc, CViewState& st, CUiServices& ui, CViewHost& host);

    // The table into dc at the window's top-left corner; what its layout
    // reports (the text sample) kept in the state.
    void Paint(CDrawContext& dc);
    const CTableLayout& Layout() const { return m_layout; }

    // The command "数値の表示": the table from the top (from the cursor's
    // record with the value cursor on).
    void ShowTable();
    // A new set is shown: its edits are not the old one's to take back.
    void ClearUndo() { m_undo.Clear(); }

    // Input, in pixels of the window's client area.
    void OnLButtonDown(QPoint ptPixel);
    int OnKeyDown(int nKey);
    int OnUndo();
    int UndoCount() const { return m_undo.Count(); }
    void OnVScroll(int nCode, int nPos);
    void OnHScroll(int nCode);

    // Edited cells written back to their channel files (leaving the table);
    // 1 all written, 0 a write failed (told to the user, the window reread).
    int WriteBackEditedChannels();

private:
    void MoveTopRecord(uint32_t nNewTop);
    void ReportWriteFailure(int ch);
    void SelectionDown();
    void SelectionUp();
    void DropSelection();

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CUiServices& m_ui;
    CViewHost& m_host;
    CTableUndo m_undo;
    CTableLayout m_layout;
};
