// While a long run processes events itself, only one widget (the read-out's
// cancel button, the monitor's stop window) may take the user's input: the
// filter, installed on the application, drops the user's input to the rest.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

struct CTargetInputOptions {
    // The target's children take input as well (a window and its buttons).
    bool bAdmitChildren = false;
    // Tablet events are dropped as well.
    bool bBlockTablet = false;
    // Set: Escape anywhere calls it, and no key press reaches any widget.
    std::function<void()> onEscape;
};

class CTargetOnlyInput : public QObject {
public:
    // pTarget may be null: then every input is dropped.
    CTargetOnlyInput(QWidget* pTarget, CTargetInputOptions options);
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    bool Admits(QObject* pObj) const;

    QPointer<QWidget> m_pTarget;
    CTargetInputOptions m_options;
};

// Processes the pending events with only pTarget taking the user's input.
void ProcessEventsForTargetOnly(QWidget* pTarget, CTargetInputOptions options);
