// Setting a logger up: the condition write (menu "動作条件設定") and the
// erase (menu "ＫＶ データ消去"), with the pauses the logger needs between
// its exchanges and the messages the user sees.
//
// Both are whole commands: they run the connection check themselves, open and
// close the converter through the link's wrapped transactions, and end with
// the arrow cursor restored. Results are the named outcomes below; every
// failure has shown its message through the user-interface services.
//
// Pauses are measured from the ticks the logger's timing needs: the write or
// erase no sooner than 15 s after the command began; after an erase the
// logger is left alone until 10 s have passed before it is read again, and the
// new conditions go out no sooner than 25 s after the erase. The pauses sleep
// on the tick clock in short slices and ask isCancelled between them, so the
// command line can stop a command there with nothing more sent.
#pragma once

#include <cstdint>
#include <functional>

class CLoggerLink;
class CUiServices;

// Bytes of the condition block a condition dialog works on.
enum { CONDITION_COPY_SIZE = 50 };

// What a condition dialog gave back.
struct CConditionDialogResult {
    int bOk = 0;        // closed with OK (else cancelled)
    int nAction = -1;   // its m_nAction: 0 write, 2 erase and open again, -1 nothing
    uint8_t byBlock[CONDITION_COPY_SIZE] = {};  // its m_block as it closed
};

// Runs the condition dialog of the block's model on a copy of block bytes
// 0..49. nPass is 1 for the first dialog, 2 for the one after an erase.
using ConditionDialogFn = std::function<CConditionDialogResult(int nPass, const uint8_t* pbyBlock)>;

struct CLoggerSetupContext {
    CLoggerLink* pLink = nullptr;
    CUiServices* pUi = nullptr;
    // Polled during the pauses; 1 ends the command there (nothing more sent).
    std::function<int()> isCancelled;
    // Told during the pauses each time the whole seconds left change
    // (rounded up; 0 when a pause has ended).
    std::function<void(int nSecondsLeft)> onCountdown;
};

enum ConditionWriteOutcome : int {
    CondWritten = 1,      // the new conditions (and the PC's clock) were written
    CondNotWritten = 0,   // a dialog was cancelled or decided on nothing
    CondFailed = -1,      // a transaction failed; its message was shown
    CondNoDialog = -2,    // the block's model code has no dialog; nothing shown
    CondCancelled = -3,   // stopped during a pause
};

struct CConditionWriteResult {
    ConditionWriteOutcome outcome = CondNotWritten;
    int bErased = 0;  // the logger's memory was erased on the way
    // The block of the dialog whose conditions were written (bytes 4..31
    // went out), valid with CondWritten.
    uint8_t byWritten[CONDITION_COPY_SIZE] = {};
    uint8_t byModel = 0;  // the model byte of the first status read
};

// The condition command: status read, the model's dialog on a copy of the
// block, then the write, or the erase, a fresh status read and a second dialog.
CConditionWriteResult WriteLoggerConditions(CLoggerSetupContext& ctx, const ConditionDialogFn& runDialog);

enum EraseOutcome : int {
    EraseDone = 1,       // the erase request was sent and answered
    EraseDeclined = 0,   // the question about recorded data was answered Cancel
    EraseFailed = -1,    // the status read or the erase failed; its message was shown
    EraseCancelled = -3, // stopped during the pause; nothing sent
};

// The erase command: status read, the question when the logger holds data,
// the pause to 15 s after the start, the erase request with the model byte.
EraseOutcome EraseLoggerMemory(CLoggerSetupContext& ctx);

// Recorded data present by the start record's status (block byte 42).
int LoggerHoldsData(const uint8_t* pbyBlock);

// Waits under the wait cursor until ms have passed since dwStart: 1 reached,
// 0 cancelled (isCancelled said so between slices).
int PauseUntil(CLoggerSetupContext& ctx, uint32_t dwStart, uint32_t ms);

// The messages of these commands.
extern const char* const MSG_WRITE_FAILED;   // "設定できませんでした。"
extern const char* const MSG_ERASE_FAILED;   // "消去できませんでした。"
extern const char* const MSG_ERASE_QUESTION; // "計測データがあります。消去しますか。"
