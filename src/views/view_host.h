// CViewHost: what the view's controllers (table, graph, live monitor) ask of
// the window they work in. The controllers own their state and rules; the
// window owns the widgets (viewport, scroll bars, mouse cursor) and the
// repaints. CKVPCView implements it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

class CViewHost {
public:
    virtual ~CViewHost() = default;
    // A repaint of the whole window.
    virtual void Redraw() = 0;
    // A repaint of only what lies over the last drawing (rubber band, the
    // dragged cursor mark).
    virtual void RedrawOverlay() = 0;
    // A repaint of part of the window, in pixels of its client area.
    virtual void RedrawPixels(const QRect& rcPixels) = 0;
    // The frame re-evaluates its menus and toolbar.
    virtual void NotifyCommandState() = 0;
    // Scroll sizes and bars after a change of display size, mode or window.
    virtual void UpdateScrollExtent() = 0;
    // The table's scroll bars show its top record again.
    virtual void ShowTableScrollPositions() = 0;
    // The graph's scroll offset in pixels, and back to the top-left corner.
    virtual QPoint ScrollOffset() const = 0;
    virtual void ResetScroll() = 0;
    virtual QSize ViewportSize() const = 0;
    // The horizontal-resize mouse cursor while the value cursor is dragged.
    virtual void SetDragCursor(bool bOn) = 0;
    // A tip beside the pointer at ptPixel; an empty text hides it.
    virtual void ShowToolTip(QPoint ptPixel, const QString& strText) = 0;
    // The view's widget: owner of the stop window, parent of dialogs.
    virtual QWidget* Widget() = 0;
};
