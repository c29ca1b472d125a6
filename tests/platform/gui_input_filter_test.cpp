// The filter that leaves the user's input to one widget during a long run:
// what reaches the target, its window and its children, what is dropped
// elsewhere, and Escape's call for the read-out.
#include "platform/gui_input_filter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct InputFilterTest : ::testing::Test {
    // The main window with the cancel button and another control.
    QWidget main;
    QPushButton* pCancel = new QPushButton(&main);
    QWidget* pOther = new QWidget(&main);
    QWidget* pInCancel = new QWidget(pCancel);
    // A stop window of its own with its button.
    QWidget stop;
    QPushButton* pStopButton = new QPushButton(&stop);
    int nEscapes = 0;

    void SetUp() override
    {
        main.winId();
        stop.winId();
    }
    CTargetInputOptions CancelOptions()
    {
        CTargetInputOptions o;
        o.onEscape = [this] { ++nEscapes; };
        return o;
    }
    static CTargetInputOptions StopOptions()
    {
        CTargetInputOptions o;
        o.bAdmitChildren = true;
        o.bBlockTablet = true;
        return o;
    }
    // True when the filter drops the event of type t (key: a key press).
    static bool Dropped(CTargetOnlyInput& filter, QObject* pTo, QEvent::Type t, int nKey = 0)
    {
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            QKeyEvent ev(t, nKey, Qt::NoModifier);
            return filter.eventFilter(pTo, &ev);
        }
        QEvent ev(t);
        return filter.eventFilter(pTo, &ev);
    }
};

// One event sent to pTo, and whether the filter drops it.
struct FilterCase {
    const char* pszWhat;
    QObject* pTo;
    QEvent::Type type;
    int nKey;
    bool bDropped;
};

template <size_t N>
void ExpectCases(CTargetOnlyInput& filter, const FilterCase (&cases)[N])
{
    for (const FilterCase& c : cases)
        EXPECT_EQ(InputFilterTest::Dropped(filter, c.pTo, c.type, c.nKey), c.bDropped) << c.pszWhat;
}

TEST_F(InputFilterTest, OnlyTheCancelButtonTakesInputAndEscapeCancelsAnywhere)
{
    CTargetOnlyInput filter(pCancel, CancelOptions());
    const FilterCase cases[] = {
        {"click on the button", pCancel, QEvent::MouseButtonPress, 0, false},
        {"release on the button", pCancel, QEvent::MouseButtonRelease, 0, false},
        {"click elsewhere", pOther, QEvent::MouseButtonPress, 0, true},
        {"click on a child of the button", pInCancel, QEvent::MouseButtonPress, 0, true},
        {"wheel on the main window", &main, QEvent::Wheel, 0, true},
        {"the button's own window", main.windowHandle(), QEvent::MouseButtonPress, 0, false},
        {"another window", stop.windowHandle(), QEvent::MouseButtonPress, 0, true},
        {"a key on the button", pCancel, QEvent::KeyPress, Qt::Key_Space, true},
        {"a shortcut", pOther, QEvent::Shortcut, 0, true},
        {"a tablet elsewhere", pOther, QEvent::TabletPress, 0, false},
        {"a paint elsewhere", pOther, QEvent::Paint, 0, false},
    };
    ExpectCases(filter, cases);
    EXPECT_EQ(nEscapes, 0);

    EXPECT_TRUE(Dropped(filter, pOther, QEvent::KeyPress, Qt::Key_Escape));
    EXPECT_EQ(nEscapes, 1);
}

TEST_F(InputFilterTest, TheStopWindowAndItsButtonTakeInputTabletsIncluded)
{
    CTargetOnlyInput filter(&stop, StopOptions());
    const FilterCase cases[] = {
        {"click on the stop button", pStopButton, QEvent::MouseButtonPress, 0, false},
        {"Enter on the stop button", pStopButton, QEvent::KeyPress, Qt::Key_Return, false},
        {"the stop window's own window", stop.windowHandle(), QEvent::MouseButtonPress, 0, false},
        {"the main window", main.windowHandle(), QEvent::MouseButtonPress, 0, true},
        {"click in the main window", pCancel, QEvent::MouseButtonPress, 0, true},
        {"Escape in the main window", pOther, QEvent::KeyPress, Qt::Key_Escape, true},
        {"a tablet on the stop button", pStopButton, QEvent::TabletPress, 0, false},
        {"a tablet elsewhere", pOther, QEvent::TabletMove, 0, true},
        {"a paint elsewhere", pOther, QEvent::Paint, 0, false},
    };
    ExpectCases(filter, cases);
}

TEST_F(InputFilterTest, WithoutTargetAllInputIsDropped)
{
    CTargetOnlyInput none(nullptr, StopOptions());
    // A target deleted while the filter is in place counts as none.
    CTargetOnlyInput gone(pStopButton, StopOptions());
    delete pStopButton;
    for (CTargetOnlyInput* p : {&none, &gone}) {
        EXPECT_TRUE(Dropped(*p, &stop, QEvent::MouseButtonPress));
        EXPECT_TRUE(Dropped(*p, stop.windowHandle(), QEvent::KeyPress, Qt::Key_A));
        EXPECT_FALSE(Dropped(*p, &stop, QEvent::Paint));
    }
}

}  // namespace
