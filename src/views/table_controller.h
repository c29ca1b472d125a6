// CTableController: the numeric table's side of the view. It owns what the
// table needs between events (the layout last drawn for the hit tests, the
// undo of edits) and the table's rules over the view state and the
// document: paging the document's windows to the top record, the scroll
// codes, the selected cell, typed values written straight to the channel
// file and its history, Ctrl+Z, and which samples the history marks edited.
//
// The table is always drawn from the window's top-left corner; the scroll
// bars are its own controls (the vertical one on a 0..450 scale over the
// records, the horizontal one hiding and showing columns). Results: 1
// handled or done, 0 not.
#pragma once

#include "views/table_painter.h"
#include "views/table_undo.h"
#include "store/set_history.h"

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
    // A new set is shown: its edits are not the old one's to take back, and
    // its edited samples are read from its history.
    void OnSetLoaded();
    const CEditedCells& EditedCells() const { return m_edited; }

    // Input, in pixels of the window's client area.
    void OnLButtonDown(QPoint ptPixel);
    int OnKeyDown(int nKey);
    int OnUndo();
    int UndoCount() const { return m_undo.Count(); }
    void OnVScroll(int nCode, int nPos);
    void OnHScroll(int nCode);

private:
    void MoveTopRecord(uint32_t nNewTop);
    // The sample through the one sample-change function; 1 changed or
    // unchanged, 0 not written (told to the user).
    int Change(int ch, uint32_t nRecord, int16_t nRaw, const char* pszSource, int16_t* pnBefore);
    void ReportWriteFailure(const QString& strWhy);
    void SelectionDown();
    void SelectionUp();
    void DropSelection();

    CKVPCDoc& m_doc;
    CViewState& m_state;
    CUiServices& m_ui;
    CViewHost& m_host;
    CTableUndo m_undo;
    CEditedCells m_edited;
    CTableLayout m_layout;
};
