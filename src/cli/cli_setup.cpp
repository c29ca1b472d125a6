// kvpc-cli write and erase: the condition command and the erase command of
// the menu, with the model's condition form in place of the dialog and the
// options in place of the user's clicks.
#include "cli/cli_common.h"
#include "link/logger_connection.h"
#include "conditions/condition_form.h"
#include "link/condition_block.h"
#include "operations/logger_setup.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// The order matters twice: ParseWriteOptions stores the index of its names array as one of these
// values, and ApplyWriteOptions tells trigger from level by comparing with SYNC_TRIGGER_LOW.
enum { SYNC_OFF = 0, SYNC_LEVEL_LOW, SYNC_LEVEL_HIGH, SYNC_TRIGGER_LOW, SYNC_TRIGGER_HIGH };

// The options of kvpc-cli write, as given (checked against a model later).
struct CWriteOptions {
    QString strDevice;
    int nStored = 0;                // 1 or 2: "設定呼出" on that set first
    int nChannels = -1;             // 0 all, else 4, 2, 1
    // Kept apart from the channel array so that --use with an empty list, which unticks every box,
    // differs from no --use at all.
    int bUse = 0;
    int bUseChannel[8] = {};
    // Kept in the order given and applied in that order, so a later --sensor for the same channel
    // is set last.
    std::vector<std::pair<int, int>> sensors;  // channel 1..8, list index
    // Without a value the form's interval stays as it is; -1 is an explicit "none".
    std::optional<int> interval;    // list index, -1 none
    std::optional<QString> start;   // text, empty = none
    int nNumber = -1;
    int nSync = -1;
    int nHz = -1;                   // 0 50 Hz, 1 60 Hz
    int nTrigger = -1;              // 0 off, 1 rise, 2 fall
    QString strTriggerTemp;
    int nStore = 0;
    int bReset = 0;
    int bYes = 0;
};

// A whole decimal number in [nMin, nMax]; nothing else.
int ParseInt(const QString& str, int nMin, int nMax, int& nOut)
{
    // Blanks around the number are accepted, which allows "1, 3" in the --use list. nOut stays
    // untouched on refusal, so defaults survive.
    bool bOk = false;
    const int n = str.trimmed().toInt(&bOk, 10);
    if (!bOk || n < nMin || n > nMax)
        return 0;
    nOut = n;
    return 1;
}

// A temperature as the dialog's field takes it: optional "-", digits, at
// most one ".".
int IsDecimalText(const QString& str)
{
    int nDigits = 0, nPoints = 0;
    for (int i = 0; i < str.size(); ++i) {
        const QChar c = str[i];
        // A "-" further in falls through to the refusal below. "-28.5" passes with three digits
        // and one point, while "-" or "." alone fails for want of a digit.
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (c == QLatin1Char('.')) {
            if (++nPoints > 1)
                return 0;
        } else if (c.isDigit() && c.unicode() < 128) {
            // QChar::isDigit also accepts digits of other scripts, such as full-width ones; the
            // second test keeps to ASCII.
            ++nDigits;
        } else {
            return 0;
        }
    }
    return nDigits > 0;
}

// Parses the options of write; an empty text on success, else the usage error.
QString ParseWriteOptions(const QStringList& argList, CWriteOptions& o)
{
    CArgs args(argList);
    QString v;
    // Below 0 is an error with its text in args, 0 means not given, above 0 means v holds the
    // value. All options share v, so it has to be used before the next take.
    auto take = [&](const char* pszName) -> int {
        int n = args.TakeValue(QString::fromLatin1(pszName), v);
        return n;
    };
    auto bad = [](const char* pszName, const QString& strValue, const char* pszWant) {
        return QStringLiteral("write: %1 \"%2\": %3").arg(QLatin1String(pszName), strValue, QLatin1String(pszWant));
    };
    int n = 0;
    if ((n = take("--device")) < 0)
        return args.m_strError;
    if (n)
        o.strDevice = v;
    if ((n = take("--stored")) < 0)
        return args.m_strError;
    if (n && !ParseInt(v, 1, 2, o.nStored))
        return bad("--stored", v, "give 1 or 2");
    if ((n = take("--store")) < 0)
        return args.m_strError;
    if (n && !ParseInt(v, 1, 2, o.nStore))
        return bad("--store", v, "give 1 or 2");
    if ((n = take("--channels")) < 0)
        return args.m_strError;
    if (n) {
        if (v == QLatin1String("all"))
            o.nChannels = 0;
        else if (!ParseInt(v, 1, 4, o.nChannels) || o.nChannels == 3)
            return bad("--channels", v, "give all, 4, 2 or 1");
    }
    if ((n = take("--use")) < 0)
        return args.m_strError;
    if (n) {
        o.bUse = 1;
        if (!v.trimmed().isEmpty()) {
            // "1,3" marks elements 0 and 2. An empty piece, as in "1,,3", is not a number and is
            // refused.
            for (const QString& s : v.split(QLatin1Char(','))) {
                int ch = 0;
                if (!ParseInt(s, 1, 8, ch))
                    return bad("--use", v, "give channel numbers 1 to 8 separated by commas");
                o.bUseChannel[ch - 1] = 1;
            }
        }
    }
    // The option may be repeated, and each round takes one occurrence until none is left. "3=12"
    // gives channel 3 and index 12. The bound of 99 is only a rough one: the real length of the
    // list depends on the model and is checked in ApplyWriteOptions.
    while ((n = take("--sensor")) != 0) {
        if (n < 0)
            return args.m_strError;
        const int nEq = v.indexOf(QLatin1Char('='));
        int ch = 0, nIndex = 0;
        if (nEq < 0 || !ParseInt(v.left(nEq), 1, 8, ch) || !ParseInt(v.mid(nEq + 1), 0, 99, nIndex))
            return bad("--sensor", v, "give CH=INDEX, a channel 1 to 8 and an index of its sensor list");
        o.sensors.emplace_back(ch, nIndex);
    }
    if ((n = take("--interval")) < 0)
        return args.m_strError;
    if (n) {
        int nIndex = 0;
        if (v == QLatin1String("none"))
            o.interval = -1;
        else if (ParseInt(v, 0, INTERVAL_ENTRIES - 1, nIndex))
            o.interval = nIndex;
        else
            return bad("--interval", v, "give an index 0 to 18 of the interval list, or none");
    }
    if ((n = take("--start")) < 0)
        return args.m_strError;
    if (n) {
        if (v == QLatin1String("none")) {
            // An empty text stands for "none" from here on, which is why an empty value typed by
            // the user is refused below.
            o.start = QString();
        } else {
            // The dialog's field holds at most 20 characters.
            if (v.isEmpty() || v.size() > 20)
                return bad("--start", v, "give Y,M,D,h,m,s (at most 20 characters) or none");
            o.start = v;
        }
    }
    if ((n = take("--number")) < 0)
        return args.m_strError;
    if (n && !ParseInt(v, 0, 255, o.nNumber))
        return bad("--number", v, "give a device number 0 to 255");
    if ((n = take("--sync")) < 0)
        return args.m_strError;
    if (n) {
        static const char* const names[] = {"off", "level-low", "level-high", "trigger-low", "trigger-high"};
        // nSync keeps its -1 when no name matches, and the check after the loop relies on that.
        for (int i = 0; i < 5; ++i)
            if (v == QLatin1String(names[i]))
                o.nSync = i;
        if (o.nSync < 0)
            return bad("--sync", v, "give off, level-low, level-high, trigger-low or trigger-high");
    }
    if ((n = take("--hz")) < 0)
        return args.m_strError;
    if (n) {
        if (v == QLatin1String("50"))
            o.nHz = 0;
        else if (v == QLatin1String("60"))
            o.nHz = 1;
        else
            return bad("--hz", v, "give 50 or 60");
    }
    if ((n = take("--trigger")) < 0)
        return args.m_strError;
    if (n) {
        // For "100:rise" the colon is at 3, leaving "100" and "rise". A colon at 0 has no
        // temperature before it and is refused.
        const int nColon = v.lastIndexOf(QLatin1Char(':'));
        const QString strKind = nColon < 0 ? QString() : v.mid(nColon + 1);
        if (v == QLatin1String("off")) {
            o.nTrigger = 0;
        } else if (nColon > 0 && IsDecimalText(v.left(nColon)) &&
                   (strKind == QLatin1String("rise") || strKind == QLatin1String("fall"))) {
            o.nTrigger = strKind == QLatin1String("rise") ? 1 : 2;
            o.strTriggerTemp = v.left(nColon);
        } else {
            return bad("--trigger", v, "give off, TEMP:rise or TEMP:fall (TEMP in degrees, e.g. 100 or -28.5)");
        }
    }
    o.bReset = args.TakeFlag(QStringLiteral("--reset"));
    o.bYes = args.TakeFlag(QStringLiteral("--yes"));
    // Checked last, after both flags have been taken out, so only unknown arguments are left.
    if (!args.Rest().isEmpty())
        return QStringLiteral("write: unexpected argument \"%1\"").arg(args.Rest().first());
    return QString();
}

// Sets the form's controls from the options as the user would; an empty text,
// or the usage error of an option the model's dialog has no control for.
QString ApplyWriteOptions(CConditionForm& form, const CWriteOptions& o)
{
    const CConditionModel& m = form.Model();
    const QString strModel = QString::fromLatin1(m.pszName);
    auto lacks = [&](const QString& strWhat) {
        return QStringLiteral("write: the %1 has no %2").arg(strModel, strWhat);
    };
    // The options that depend on the model's controls are refused before the first control is set.
    // The sensor checks have to wait, since they need the channel ticks in place.
    if (o.nHz >= 0 && !m.bFrequency)
        return lacks(QStringLiteral("50/60 Hz setting (--hz)"));
    if (o.nTrigger >= 0 && !m.bTrigger)
        return lacks(QStringLiteral("temperature trigger (--trigger)"));
    if (o.interval && *o.interval < 0 && !m.bIntervalTick)
        return lacks(QStringLiteral("interval tick: its interval is always set (--interval none)"));
    // Only channels named in --use are tested; a channel without a box that was not named is no
    // error.
    for (int ch = 1; ch <= 8; ++ch)
        if (o.bUseChannel[ch - 1] && !m.bHasBox[ch - 1])
            return lacks(QStringLiteral("check box for channel %1 (--use)").arg(ch));

    // The button numbers differ by model: for --channels 2 the KV2 form gets button 1 and the
    // others button 2. On the KV2, 4 and all share button 0.
    if (o.nChannels >= 0) {
        int nButton = 0;
        if (m.model == MODEL_KV2)
            nButton = o.nChannels == 2 ? 1 : o.nChannels == 1 ? 2 : 0;  // all and 4: "４ch"
        else
            nButton = o.nChannels == 4 ? 1 : o.nChannels == 2 ? 2 : o.nChannels == 1 ? 3 : 0;
        form.SetChannelMode(nButton);
    }
    // Boxes that were not named are cleared: --use 1,3 leaves just 1 and 3 ticked among the
    // channels that have a box. This comes after SetChannelMode so that the explicit list has the
    // last word.
    if (o.bUse)
        for (int ch = 1; ch <= 8; ++ch)
            if (m.bHasBox[ch - 1])
                form.SetChannelTick(ch, o.bUseChannel[ch - 1]);
    for (const auto& [ch, nIndex] : o.sensors) {
        const int nKind = m.nListKind[ch - 1];
        if (nKind == LIST_NONE)
            return lacks(QStringLiteral("sensor list for channel %1 (--sensor)").arg(ch));
        // Reads the form rather than the options, so a channel ticked by the logger's block, a
        // recalled set or --channels passes as well as one from --use.
        if (!form.m_bChannel[ch - 1])
            return QStringLiteral("write: --sensor %1=%2: channel %1 is not ticked (add it to --use)").arg(ch).arg(nIndex);
        // Valid indexes end one below the count: with 10 entries, index 9 passes and 10 is
        // refused.
        if (nIndex >= ListEntryCount(nKind))
            return QStringLiteral("write: --sensor %1=%2: the list of channel %1 has entries 0 to %3")
                .arg(ch).arg(nIndex).arg(ListEntryCount(nKind) - 1);
        form.SetSensor(ch, nIndex);
    }
    if (o.interval) {
        if (*o.interval < 0)
            form.SetIntervalTick(0);
        else
            form.SetInterval(*o.interval);
    }
    if (o.start) {
        if (o.start->isEmpty()) {
            form.SetStartTick(0);
        } else {
            form.SetStartTick(1);
            form.SetStartText(*o.start);
        }
    }
    if (o.nNumber >= 0)
        form.SetDevice(o.nNumber);
    // Without --sync the value is -1 and neither branch runs, so the form keeps what it was opened
    // with.
    if (o.nSync == SYNC_OFF) {
        form.SetSync(0);
    } else if (o.nSync > 0) {
        form.SetSync(1);
        // The one option value splits into two controls: level-high gives kind 0 and signal 1,
        // trigger-low gives kind 1 and signal 0.
        form.SetSyncKind(o.nSync >= SYNC_TRIGGER_LOW ? 1 : 0);
        form.SetSignal(o.nSync == SYNC_LEVEL_HIGH || o.nSync == SYNC_TRIGGER_HIGH ? 1 : 0);
    }
    if (o.nHz >= 0)
        form.SetFrequency(o.nHz);
    if (o.nTrigger == 0) {
        form.SetTriggerTick(0);
    } else if (o.nTrigger > 0) {
        form.SetTriggerTick(1);
        // The option counts rise as 1 and fall as 2, the form takes 0 and 1.
        form.SetTriggerDirection(o.nTrigger == 2 ? 1 : 0);
        form.SetTriggerText(o.strTriggerTemp);
    }
    return QString();
}

// One run of the write: the forms in place of the two dialogs.
class CWriteRun {
public:
    // Keeps references only: the options, the user interface and the clock must outlive the run.
    CWriteRun(const CWriteOptions& o, CCliUi& ui, CTickClock& clock) : m_o(o), m_ui(ui), m_clock(clock) {}

    // Called by WriteLoggerConditions for each pass with the logger's condition block. A result
    // returned without bOk being set here means the form was not accepted, and m_nExit then holds
    // the exit code if the form was the cause.
    CConditionDialogResult RunForm(int nPass, const uint8_t* pbyBlock)
    {
        CConditionDialogResult r;
        const CConditionModel* pModel = ConditionModelOf(pbyBlock[CB_MODEL]);
        // A model without a form gives null here. Once a form has ended the command, a further
        // pass does nothing and the first exit code stands.
        if (!pModel || m_nExit >= 0)
            return r;
        if (nPass == 1 && m_o.bReset) {
            // The options must hold on the emptied logger before it is erased.
            uint8_t byEmpty[CONDITION_COPY_SIZE];
            // The changes go into a copy; the real reset below still opens the block as the logger
            // sent it.
            std::memcpy(byEmpty, pbyBlock, sizeof byEmpty);
            byEmpty[CB_ADDR_HIGH] = byEmpty[CB_ADDR_MID] = byEmpty[CB_ADDR_LOW] = 0;
            // Clears bits 0, 1 and 3 of the status byte and keeps the rest: 0x0F becomes 0x04.
            byEmpty[int(CB_START_RECORD) + int(TR_STATUS)] &= uint8_t(~0x0B);
            CConditionForm trial(*pModel, m_ui, m_clock);
            // The trial stores nothing, hence the 0: --store waits for the form that is really
            // used. Prepare has already set m_nExit when it fails.
            if (!Prepare(trial, byEmpty, 0))
                return r;
            // The form's own checks run on the trial, whose result is thrown away. Conditions it
            // rejects end the command while the logger still holds its data.
            if (trial.OnOK() != FORM_CLOSE) {
                m_nExit = EXIT_FAILED;
                return r;
            }
            // A fresh form on the unchanged block and without the options, as this pass only
            // carries the reset. The conditions themselves are applied by the form of a later
            // pass.
            CConditionForm first(*pModel, m_ui, m_clock);
            first.Open(pbyBlock, EAutoSetMode::Manual);
            if (first.OnReset() != FORM_CLOSE) {
                PrintErr(QStringLiteral("kvpc-cli: nothing was erased"));
                m_nExit = EXIT_FAILED;
                return r;
            }
            return Result(first);
        }
        // The ordinary way: the only form without --reset, and with it the form of the passes
        // after the first.
        CConditionForm form(*pModel, m_ui, m_clock);
        if (!Prepare(form, pbyBlock, 1))
            return r;
        if (form.OnOK() != FORM_CLOSE) {
            m_nExit = EXIT_FAILED;
            return r;
        }
        return Result(form);
    }

    int m_nExit = -1;  // set when a form ended the command (usage error, refusal)

private:
    // Opens the form in manual mode, recalls, applies the options, stores.
    int Prepare(CConditionForm& form, const uint8_t* pbyBlock, int bStore)
    {
        form.Open(pbyBlock, EAutoSetMode::Manual);
        if (m_o.nStored) {
            // The outcome of OnRecall is read from the message counter: if the form had something
            // to say, the recall counts as failed and the command ends.
            const int nBefore = m_ui.m_nMessages;
            form.SetStoredSet(m_o.nStored - 1);
            form.OnRecall();
            if (m_ui.m_nMessages != nBefore) {
                m_nExit = EXIT_FAILED;
                return 0;
            }
        }
        // Applied after the recall, so single options override the values of the stored set.
        const QString strError = ApplyWriteOptions(form, m_o);
        if (!strError.isEmpty()) {
            // Usage prints the text; the exit code travels through m_nExit because this function
            // can only report success or failure.
            Usage(strError);
            m_nExit = EXIT_USAGE;
            return 0;
        }
        // Stored after the options are applied, so the set includes them. With --stored 1 --store
        // 2 the values come from index 0 and go to index 1.
        if (bStore && m_o.nStore) {
            form.SetStoredSet(m_o.nStore - 1);
            form.OnStore();
        }
        return 1;
    }
    static CConditionDialogResult Result(const CConditionForm& form)
    {
        CConditionDialogResult r;
        r.bOk = 1;
        r.nAction = form.m_nAction;
        // The block is copied out because the form is a local of RunForm and is gone once that
        // returns.
        std::memcpy(r.byBlock, form.m_block, sizeof r.byBlock);
        return r;
    }

    const CWriteOptions& m_o;
    CCliUi& m_ui;
    CTickClock& m_clock;
};

// Shared by the cancelled and the failed outcomes of RunWrite, where an erase may already have
// taken place.
const char kErasedOnly[] = "kvpc-cli: the logger was erased but has no new conditions";

}  // namespace

int RunWrite(const QStringList& argList)
{
    CWriteOptions o;
    // Checks only what holds for every model; what depends on the logger is judged in
    // ApplyWriteOptions once its block has been read.
    const QString strError = ParseWriteOptions(argList, o);
    if (!strError.isEmpty())
        return Usage(strError);

    CCliUi ui(QString(), o.bYes);
    std::unique_ptr<CLoggerConnection> link;
    const int n = MakeLink(o.strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    if (n == 0)
        return EXIT_FAILED;

    CStopSignals stopSignals;
    CLoggerSetupContext ctx;
    ctx.pLink = &link->Link();
    ctx.pUi = &ui;
    // The operation gets the signal as a question it can ask, so it decides itself where it can
    // stop.
    ctx.isCancelled = [] { return int(g_bCliStop); };
    // Declared outside the callback because m_nExit is still needed after the operation has
    // returned.
    CWriteRun run(o, ui, *link->Clock());
    const CConditionWriteResult r = WriteLoggerConditions(
        ctx, [&run](int nPass, const uint8_t* pby) { return run.RunForm(nPass, pby); });

    switch (r.outcome) {
    case CondWritten: {
        // What the model's dialog shows on the block that was sent.
        CConditionForm sent(*ConditionModelOf(r.byWritten[CB_MODEL]), ui, *link->Clock());
        // This form serves only to word the conditions for the printout; its OnOK is not called
        // and nothing more is sent.
        sent.Open(r.byWritten, EAutoSetMode::Manual);
        PrintConditionLines(sent);
        return EXIT_OK;
    }
    case CondNoDialog:
        PrintErr(QStringLiteral("kvpc-cli: the logger reports model code 0x%1, which no condition dialog serves; "
                                "nothing was written")
                     .arg(QString::asprintf("%02X", unsigned(r.byModel & 0x1F))));
        return EXIT_FAILED;
    case CondCancelled:
        PrintErr(r.bErased ? QString::fromLatin1(kErasedOnly)
                           : QStringLiteral("kvpc-cli: stopped; nothing was written"));
        return EXIT_FAILED;
    case CondNotWritten:
    case CondFailed:
        // The message is added only when the erase went through, so the user knows the logger's
        // data are gone.
        if (r.bErased)
            PrintErr(QString::fromLatin1(kErasedOnly));
        // A form that ended the command has chosen the code, which keeps a usage error apart from
        // a failure. At -1 the cause lay elsewhere and the general failure code is used.
        return run.m_nExit >= 0 ? run.m_nExit : EXIT_FAILED;
    }
    return EXIT_FAILED;
}

int RunErase(const QStringList& argList)
{
    CArgs args(argList);
    QString strDevice;
    if (args.TakeValue(QStringLiteral("--device"), strDevice) < 0)
        return Usage(args.m_strError);
    // Handed to CCliUi, as --yes is in RunWrite; the erase itself runs without a condition form.
    const int bYes = args.TakeFlag(QStringLiteral("--yes"));
    if (!args.Rest().isEmpty())
        return Usage(QStringLiteral("erase: unexpected argument \"%1\"").arg(args.Rest().first()));

    CCliUi ui(QString(), bYes);
    std::unique_ptr<CLoggerConnection> link;
    const int n = MakeLink(strDevice, &ui, link);
    if (n < 0)
        return EXIT_USAGE;
    if (n == 0)
        return EXIT_FAILED;
    CStopSignals stopSignals;
    CLoggerSetupContext ctx;
    ctx.pLink = &link->Link();
    ctx.pUi = &ui;
    // The same stop question as in RunWrite. A stop comes back as EraseCancelled and is worded
    // apart from a declined erase.
    ctx.isCancelled = [] { return int(g_bCliStop); };
    switch (EraseLoggerMemory(ctx)) {
    case EraseDone:
        return EXIT_OK;
    case EraseDeclined:
        PrintErr(QStringLiteral("kvpc-cli: nothing was erased"));
        return EXIT_FAILED;
    case EraseCancelled:
        PrintErr(QStringLiteral("kvpc-cli: stopped; nothing was erased"));
        return EXIT_FAILED;
    // Unlike the two cases above, this one adds no message of its own and only sets the exit code.
    case EraseFailed:
        return EXIT_FAILED;
    }
    return EXIT_FAILED;
}
