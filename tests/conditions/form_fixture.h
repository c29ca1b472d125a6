// Shared pieces of the condition-form tests: a block builder, a clean profile,
// a recording UI and a virtual clock at a fixed local time.
#pragma once

#include "conditions/condition_form.h"
#include "platform/settings.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

// A condition block copy for a model byte: an empty logger (status 0), all
// channels on with code 0x08, all-channel mode with a 1 s interval.
struct CTestBlock {
    uint8_t by[CONDITION_BLOCK_COPY] = {};
    explicit CTestBlock(int nModelByte)
    {
        by[CB_MODEL] = uint8_t(nModelByte);
        by[CB_MODE] = MODE_INTERVAL;
        by[CB_INTERVAL] = 0x10;
        for (int k = 0; k < 8; ++k)
            by[CB_CHANNEL + k] = 0x08;
    }
    CTestBlock& Address(uint32_t dw)
    {
        by[CB_ADDR_HIGH] = uint8_t(dw >> 16);
        by[CB_ADDR_MID] = uint8_t(dw >> 8);
        by[CB_ADDR_LOW] = uint8_t(dw);
        return *this;
    }
    CTestBlock& Status(int n)
    {
        by[42] = uint8_t(n);
        return *this;
    }
    CTestBlock& Set(int nOffset, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            by[nOffset++] = uint8_t(b);
        return *this;
    }
};

inline void ClearConditionProfile()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromUtf8(CSettings::OrganizationName()),
                QString::fromUtf8(CSettings::ApplicationName()));
    s.clear();
    s.sync();
}

class ConditionFormTest : public ::testing::Test {
protected:
    void SetUp() override { ClearConditionProfile(); }
    void TearDown() override { ClearConditionProfile(); }

    static const CConditionModel& Row(EModel model) { return *ConditionModelFor(model); }
    // A form of the model opened on the block.
    CConditionForm& Open(EModel model, const CTestBlock& block)
    {
        m_pForm.reset(new CConditionForm(Row(model), m_ui, m_clock));
        m_pForm->Open(block.by);
        return *m_pForm;
    }
    // An empty logger whose channels are all on with a code of their list.
    CConditionForm& Open(EModel model)
    {
        CTestBlock b(ModelByteOf(model));
        for (int k = 0; k < 8; ++k)
            if (Row(model).nListKind[k] == LIST_VOLTAGE)
                b.by[CB_CHANNEL + k] = 0x00;
        return Open(model, b);
    }
    QString LastMessage() const { return m_ui.m_messages.empty() ? QString() : m_ui.m_messages.back(); }

    CRecordingUi m_ui;
    CVirtualClock m_clock{0, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0))};
    std::unique_ptr<CConditionForm> m_pForm;
};
