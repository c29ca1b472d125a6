// The condition command: status read, the model's dialog on a copy of the
// condition block, the write of the new conditions or the erase with a second
// dialog on the fresh block, and the pauses between the exchanges.
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "operations/logger_setup.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QString>
#include <cstring>

namespace {

constexpr uint32_t kFirstExchangeMs = 15000;  // write or erase, from the command start
constexpr uint32_t kAfterEraseMs = 10000;     // next status read, from the erase
constexpr uint32_t kWriteAfterEraseMs = 25000;

// Sends bytes 4..31 of the dialog's block; CondWritten or CondFailed.
ConditionWriteOutcome SendConditions(CLoggerSetupContext& ctx, const CConditionDialogResult& dlg,
                                     CConditionWriteResult& result)
{
    CLoggerLink& link = *ctx.pLink;
    LinkFrame frame{};
    std::memcpy(frame.data() + 4, dlg.byBlock + 4, 28);
    const LinkResult r = link.WriteConditions(frame);
    if (r < 1) {
        TellLinkResult(link, *ctx.pUi, r, MSG_WRITE_FAILED);
        return CondFailed;
    }
    std::memcpy(result.byWritten, dlg.byBlock, sizeof result.byWritten);
    return CondWritten;
}

ConditionWriteOutcome RunCommand(CLoggerSetupContext& ctx, const ConditionDialogFn& runDialog,
                                 CConditionWriteResult& result)
{
    CLoggerLink& link = *ctx.pLink;
    CTickClock& clock = *link.Clock();
    const uint32_t dwStart = clock.GetTickCount();
    StatusBlock block;
    if (CheckLoggerTold(link, *ctx.pUi, block) < 1)
        return CondFailed;
    const uint8_t byModel = block[CB_MODEL];
    result.byModel = byModel;
    if (ModelOf(byModel) == MODEL_NONE)
        return CondNoDialog;

    const CConditionDialogResult first = runDialog(1, block.data());
    uint32_t dwErase = dwStart;
    if (first.bOk) {
        if (first.nAction == -1)
            return CondNotWritten;
        if (!PauseUntil(ctx, dwStart, kFirstExchangeMs))
            return CondCancelled;
        if (first.nAction == 0)
            return SendConditions(ctx, first, result);
        const LinkResult r = link.EraseLogger(byModel);
        if (r < 1) {
            TellLinkResult(link, *ctx.pUi, r, MSG_ERASE_FAILED);
            return CondFailed;
        }
        result.bErased = 1;
        dwErase = clock.GetTickCount();
    }
    // A first dialog that asked for the erase opens the second one even when
    // it closed with Cancel (automatic mode decides before the user does).
    if (first.nAction != 2)
        return CondNotWritten;
    if (!PauseUntil(ctx, dwErase, kAfterEraseMs))
        return CondCancelled;
    if (CheckLoggerTold(link, *ctx.pUi, block) < 1)
        return CondFailed;
    const CConditionDialogResult second = runDialog(2, block.data());
    if (!second.bOk || second.nAction != 0)
        return CondNotWritten;
    if (!PauseUntil(ctx, dwErase, kWriteAfterEraseMs))
        return CondCancelled;
    return SendConditions(ctx, second, result);
}

}  // namespace

CConditionWriteResult WriteLoggerConditions(CLoggerSetupContext& ctx, const ConditionDialogFn& runDialog)
{
    CConditionWriteResult result;
    result.outcome = RunCommand(ctx, runDialog, result);
    ctx.pUi->RestoreArrowCursor();
    return result;
}
