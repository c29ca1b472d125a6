// The erase command and what both set-up commands share: the pause that can
// be cancelled and the messages.
#include "operations/logger_setup.h"
#include "link/condition_block.h"
#include "link/logger_link.h"
#include "operations/link_messages.h"
#include "platform/tick_clock.h"
#include "platform/ui_services.h"

#include <QString>

const char* const MSG_WRITE_FAILED = "設定できませんでした。";
const char* const MSG_ERASE_FAILED = "消去できませんでした。";
const char* const MSG_ERASE_QUESTION = "計測データがあります。消去しますか。";

namespace {
// Slice of a cancellable pause: short enough that a stop request is seen at
// once, long enough that the wait sleeps rather than polls.
constexpr uint32_t kPauseSliceMs = 50;
}  // namespace

int LoggerHoldsData(const uint8_t* pbyBlock)
{
    // Any of bits 0, 1 and 3 counts as data: a status of 0x08 gives 1, 0x04 gives 0.
    return (pbyBlock[int(CB_START_RECORD) + int(TR_STATUS)] & 0x0B) != 0;
}

int PauseUntil(CLoggerSetupContext& ctx, uint32_t dwStart, uint32_t ms)
{
    CTickClock& clock = *ctx.pLink->Clock();
    ctx.pUi->BeginWaitCursor();
    int bReached = 1;
    int nToldLeft = -1;
    for (;;) {
        // Asked before the time is checked, so a cancel wins even when the wait is already over.
        // Both exits leave by break, which keeps the wait cursor calls paired.
        if (ctx.isCancelled && ctx.isCancelled()) {
            bReached = 0;
            break;
        }
        const uint32_t dwPassed = clock.Elapsed(dwStart);
        if (dwPassed >= ms)
            break;
        const uint32_t dwLeft = ms - dwPassed;
        // Rounded up: 14950 ms left shows 15 and 1 ms still shows 1, so 0 is told only after the
        // loop.
        const int nLeft = int((dwLeft + 999) / 1000);
        if (ctx.onCountdown && nLeft != nToldLeft) {
            nToldLeft = nLeft;
            ctx.onCountdown(nLeft);
        }
        clock.Pause(dwLeft < kPauseSliceMs ? dwLeft : kPauseSliceMs);
    }
    // Clears a countdown that was shown, after a cancel too; a wait that was over at once told
    // nothing and needs no 0.
    if (ctx.onCountdown && nToldLeft > 0)
        ctx.onCountdown(0);
    ctx.pUi->EndWaitCursor();
    return bReached;
}

EraseOutcome EraseLoggerMemory(CLoggerSetupContext& ctx)
{
    CLoggerLink& link = *ctx.pLink;
    CUiServices& ui = *ctx.pUi;
    // Taken before the status read, so the exchange and the time the user spends on the question
    // count towards the 15 s.
    const uint32_t dwStart = link.Clock()->GetTickCount();
    EraseOutcome outcome = EraseFailed;
    StatusBlock block;
    if (CheckLoggerTold(link, ui, block) < 1) {
        ui.RestoreArrowCursor();
        return EraseFailed;
    }
    const uint8_t byModel = block[CB_MODEL];
    // A logger without data is erased without asking. The question comes before the pause, so a
    // refusal costs no waiting.
    if (LoggerHoldsData(block.data()) && !ui.Question(QString::fromUtf8(MSG_ERASE_QUESTION))) {
        outcome = EraseDeclined;
    } else if (!PauseUntil(ctx, dwStart, 15000)) {
        outcome = EraseCancelled;
    } else {
        const LinkResult r = link.EraseLogger(byModel);
        TellLinkResult(link, ui, r, MSG_ERASE_FAILED);
        outcome = r < 1 ? EraseFailed : EraseDone;
    }
    ui.RestoreArrowCursor();
    return outcome;
}
