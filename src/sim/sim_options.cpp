/*
 * Turns a comma-separated option string into a CSimOptions and builds the help text for the same
 * options. The string is walked item by item: each item gives a key and a value, and the key picks
 * the field that receives the value once it passes its check. Model name, model byte and the
 * channel check are settled after the last item, so their order in the string does not matter. A
 * rejected string leaves through Fail with 0, and by then earlier items may already have changed
 * the caller's options.
 */
#include "sim/sim_options.h"

#include "link/condition_block.h"

#include <QStringList>

namespace {

struct CKeyHelp {
    const char* pszKey;
    const char* pszText;
};

// Feeds only the help text. ParseSimOptions compares keys in its own chain, so a new option has to
// be entered in both places.
const CKeyHelp kKeys[] = {
    {"model", "KV7A (default), KV7B, KV7C, KV5A, KV5B, KV5C or KV2; may also be the first bare word"},
    {"modelbyte", "model byte reported as is, e.g. 0x1B or 0x1A (overrides model)"},
    {"large", "0|1 large memory of 0x80000 bytes (model byte bit 5); default 0"},
    {"device", "device number 0..255; default 1"},
    {"mode", "mode byte; default 0x20 (KV2 0x60)"},
    {"interval", "interval code (0x10, 0x3D …) or 1s … 2h, 1/8s, 1/4s, 1/2s; default 0x10"},
    {"channels", "channels on, e.g. 1+2+8, or all; default all of the model's"},
    {"points", "points recorded at start; default 300"},
    {"live", "0|1 the recording present at start keeps growing; default 0"},
    {"marks", "a time mark before every Nth point; default 0 (none)"},
    {"markat", "time marks before the given points, e.g. 10+50"},
    {"markgap", "seconds the time base jumps at a time mark; default 60"},
    {"wrapped", "0|1 memory full (small memory then reports address 0); default 0"},
    {"fill", "ff|00|9999 what is sent beyond the recording; default ff"},
    {"empty", "0|1 erased memory without a recording; default 0"},
    {"stream", "0|1 logger sends the rest of a request without clock bytes; default 0"},
    {"clock", "logger clock minus PC clock in seconds, e.g. -300; default 0"},
    {"virtual", "0|1 the program and the emulator run on a virtual clock: pauses take no time; default 0"},
    {"latency", "ms from a PC byte to its reply; default 2"},
    {"serial", "converter serial number, or none; default KVUSB100"},
    {"open", "channels reading as an open sensor (0x80xx), e.g. 3+4"},
    {"short", "channels reading as a short circuit (0x7Fxx)"},
    {"silent", "fault: no reply from byte N of a transaction on"},
    {"silentmem", "fault: no reply from memory byte N of a read-out stream on"},
    {"late", "fault: the reply to byte latestep comes MS ms late, e.g. 3500 or 4500"},
    {"latestep", "byte of a transaction that late delays; default 5"},
    {"faults", "silent and late hit only the first K transactions; default 0 (all)"},
    {"faultfrom", "silent and late spare the transactions before number T; default 1"},
    {"garbage", "fault: N stray bytes arrive after every open of the converter"},
    {"badclock", "fault: 0|1 logger clock (block bytes 26..31) not valid BCD"},
    {"badmark", "fault: 0|1 the first time mark has an invalid time group"},
    {"busy", "fault: the first N monitor samples answer the busy mark 0x9999"},
    {"monsilent", "fault: the monitor samples of LIST (numbered from 0) get no reply from frame byte 16 on"},
    {"ch1", "channel 1 of monitor samples reads this raw value (0xFFFF: -0.01 on a probe)"},
    {"ch1for", "ch1 applies to the first N monitor samples only; default 0 (all)"},
    {"stuck", "fault: transmit queue never drains after N bytes written"},
    {"unplug", "fault: converter gone after N bytes written (I/O errors)"},
};

// Accepts decimal or 0x hex with surrounding blanks and checks the range, both ends included. nOut
// is written only on success, so a caller's old value survives a refusal.
int ParseNumber(const QString& strValue, long long nMin, long long nMax, long long& nOut)
{
    QString s = strValue.trimmed();
    bool bOk = false;
    long long n = 0;
    // The base is chosen here and passed explicitly, so a leading zero does not mean octal: "010"
    // is 10. A minus sign before 0x fails, because such text goes to the decimal branch.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = s.mid(2).toLongLong(&bOk, 16);
    else
        n = s.toLongLong(&bOk, 10);
    if (!bOk || n < nMin || n > nMax)
        return 0;
    nOut = n;
    return 1;
}

// "1+2+8" → bit mask of channels 1..8.
int ParseChannelList(const QString& strValue, int& nMask)
{
    // The caller's mask is cleared before anything is checked, so after a failure it holds 0 or
    // the channels read so far.
    nMask = 0;
    const QStringList parts = strValue.split(QLatin1Char('+'));
    for (const QString& part : parts) {
        long long n = 0;
        if (!ParseNumber(part, 1, 8, n))
            return 0;
        // "1+2+8" sets bits 0, 1 and 7, which gives 0x83. Naming a channel twice changes nothing,
        // while an empty part, as in "1++2", has already failed as a number.
        nMask |= 1 << (n - 1);
    }
    return 1;
}

// A plain number is taken as the interval code, not as seconds: "16" is code 0x10, and "10" is
// code 10. Only text that is no number from 0 to 0xFF is compared with the period names.
int ParseInterval(const QString& strValue, int& nCode)
{
    long long n = 0;
    if (ParseNumber(strValue, 0, 0xFF, n)) {
        nCode = int(n);
        return 1;
    }
    for (int nIndex = 0; nIndex <= 18; ++nIndex) {
        if (strValue.trimmed().compare(PeriodName(nIndex), Qt::CaseInsensitive) == 0) {
            // The codes form two separate runs: indexes 0 to 15 map to 0x10 to 0x1F, and 16 to 18
            // map to 0x3D to 0x3F. Index 17, for example, gives 0x3E.
            nCode = nIndex < 16 ? 0x10 + nIndex : 0x3D + (nIndex - 16);
            return 1;
        }
    }
    return 0;
}

// Returns 0 so that callers can set the message and leave in one statement. A null pstrError just
// drops the text.
int Fail(QString* pstrError, const QString& strText)
{
    if (pstrError)
        *pstrError = strText;
    return 0;
}

}  // namespace

int ParseSimOptions(const QString& strArgs, CSimOptions& opt, QString* pstrError)
{
    // Empty parts are kept, so an empty string still gives one item and a stray comma shows up as
    // an empty one. Lists inside a value are joined by + because a comma would end the item here.
    const QStringList items = strArgs.split(QLatin1Char(','));
    // -1 means no modelbyte key was given. 0 cannot serve for that, as it is within the accepted
    // range.
    int nModelByte = -1;
    EModel model = MODEL_KV7A;
    for (int i = 0; i < items.size(); ++i) {
        const QString strItem = items[i].trimmed();
        if (strItem.isEmpty()) {
            if (items.size() == 1)
                break;  // "sim" alone: all defaults
            return Fail(pstrError, QStringLiteral("emulator options: empty item in \"%1\"").arg(strArgs));
        }
        // Only the first equals sign separates key and value; later ones stay in the value. Keys
        // are lowered and so match in either case, while the value keeps its case for options such
        // as serial.
        const int nEq = strItem.indexOf(QLatin1Char('='));
        QString strKey = nEq < 0 ? QString() : strItem.left(nEq).trimmed().toLower();
        const QString strValue = nEq < 0 ? strItem : strItem.mid(nEq + 1).trimmed();
        if (nEq < 0) {
            if (i != 0)
                return Fail(pstrError, QStringLiteral("emulator option \"%1\" needs a value (key=value); only the first item may be a bare model name").arg(strItem));
            strKey = QStringLiteral("model");
        }

        // Builds the message for the current item and returns 0 through Fail. The three-argument
        // arg() replaces all places in one pass, so a percent sign typed by the user is not taken
        // for a placeholder.
        auto bad = [&](const QString& strWhat) {
            return Fail(pstrError, QStringLiteral("emulator option \"%1\": \"%2\" is not %3")
                                       .arg(strKey, strValue, strWhat));
        };
        // Stores the number only if it is in range. The limits passed below all fit an int, the
        // largest being 2000000000, so the narrowing loses nothing.
        auto number = [&](long long nMin, long long nMax, int& nField) {
            long long n = 0;
            if (!ParseNumber(strValue, nMin, nMax, n))
                return bad(QStringLiteral("a number from %1 to %2").arg(nMin).arg(nMax));
            nField = int(n);
            return 1;
        };
        auto flag = [&](int& nField) { return number(0, 1, nField); };

        int nOk = 1;
        if (strKey == QLatin1String("model")) {
            model = ModelFromName(strValue);
            if (model == MODEL_NONE)
                return bad(QStringLiteral("a model (KV7A, KV7B, KV7C, KV5A, KV5B, KV5C, KV2)"));
        } else if (strKey == QLatin1String("modelbyte")) {
            nOk = number(0, 0xFF, nModelByte);
        } else if (strKey == QLatin1String("large")) {
            nOk = flag(opt.bLarge);
        } else if (strKey == QLatin1String("device")) {
            nOk = number(0, 255, opt.nDevice);
        } else if (strKey == QLatin1String("mode")) {
            nOk = number(0, 0xFF, opt.nMode);
        } else if (strKey == QLatin1String("interval")) {
            if (!ParseInterval(strValue, opt.nIntervalCode))
                return bad(QStringLiteral("an interval code 0..0xFF or a period such as 1s, 10min, 1/8s"));
        } else if (strKey == QLatin1String("channels")) {
            // -1 stands for all channels of the model and is told from a real mask, 0x01 to 0xFF,
            // by its sign.
            if (strValue.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
                opt.nChannelMask = -1;
            else if (!ParseChannelList(strValue, opt.nChannelMask))
                return bad(QStringLiteral("\"all\" or channels 1..8 joined by +"));
        } else if (strKey == QLatin1String("points")) {
            nOk = number(0, 1000000, opt.nPoints);
        } else if (strKey == QLatin1String("live")) {
            nOk = flag(opt.bLive);
        } else if (strKey == QLatin1String("marks")) {
            nOk = number(0, 1000000, opt.nMarkEvery);
        } else if (strKey == QLatin1String("markat")) {
            // Clearing first makes a repeated markat replace the earlier list instead of adding to
            // it. The points are kept in the order typed, duplicates included.
            opt.markAt.clear();
            for (const QString& part : strValue.split(QLatin1Char('+'))) {
                long long n = 0;
                if (!ParseNumber(part, 1, 1000000, n))
                    return bad(QStringLiteral("point numbers from 1 joined by +"));
                opt.markAt.push_back(int(n));
            }
        } else if (strKey == QLatin1String("markgap")) {
            nOk = number(0, 86400, opt.nMarkGap);
        } else if (strKey == QLatin1String("wrapped")) {
            nOk = flag(opt.bWrapped);
        } else if (strKey == QLatin1String("fill")) {
            // These are fixed words, not numbers: "9999" selects 0x9999, whereas ParseNumber would
            // read it as decimal 9999.
            const QString v = strValue.toLower();
            if (v == QLatin1String("ff") || v == QLatin1String("0xff"))
                opt.nFill = 0xFF;
            else if (v == QLatin1String("00") || v == QLatin1String("0") || v == QLatin1String("0x00"))
                opt.nFill = 0x00;
            else if (v == QLatin1String("9999") || v == QLatin1String("0x9999"))
                opt.nFill = 0x9999;
            else
                return bad(QStringLiteral("ff, 00 or 9999"));
        } else if (strKey == QLatin1String("empty")) {
            nOk = flag(opt.bEmpty);
        } else if (strKey == QLatin1String("stream")) {
            nOk = flag(opt.bStream);
        } else if (strKey == QLatin1String("virtual")) {
            nOk = flag(opt.bVirtualClock);
        } else if (strKey == QLatin1String("clock")) {
            // This range reaches below zero, so a logger clock behind the PC clock can be given,
            // e.g. -300. A negative value has to be decimal.
            nOk = number(-999999999, 999999999, opt.nClockOffset);
        } else if (strKey == QLatin1String("latency")) {
            nOk = number(0, 1000, opt.nLatency);
        } else if (strKey == QLatin1String("serial")) {
            if (strValue.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
                opt.strSerial.clear();
            } else {
                // A character outside Latin-1 does not survive the conversion to bytes and back,
                // so the comparison below finds it. An empty value is refused too; having no
                // serial number must be asked for with "none".
                const QByteArray by = strValue.toLatin1();
                if (strValue.isEmpty() || strValue.size() > 15 || QString::fromLatin1(by) != strValue)
                    return bad(QStringLiteral("a serial number of 1 to 15 Latin-1 characters, or none"));
                opt.strSerial = strValue;
            }
        } else if (strKey == QLatin1String("open") || strKey == QLatin1String("short")) {
            // Both keys share one parser; the reference decides which mask it writes.
            int& nMask = strKey == QLatin1String("open") ? opt.nOpenMask : opt.nShortMask;
            if (!ParseChannelList(strValue, nMask))
                return bad(QStringLiteral("channels 1..8 joined by +"));
        } else if (strKey == QLatin1String("silent")) {
            // 0 is a real position, the first byte, so the field's default of -1 is what means the
            // fault is off. The same holds for silentmem, stuck and unplug.
            nOk = number(0, 100000000, opt.nSilentAt);
        } else if (strKey == QLatin1String("silentmem")) {
            nOk = number(0, 100000000, opt.nSilentMemAt);
        } else if (strKey == QLatin1String("late")) {
            nOk = number(0, 600000, opt.nLateMs);
        } else if (strKey == QLatin1String("latestep")) {
            nOk = number(0, 100000000, opt.nLateAt);
        } else if (strKey == QLatin1String("faults")) {
            nOk = number(0, 1000000, opt.nFaultTransactions);
        } else if (strKey == QLatin1String("faultfrom")) {
            // Transactions are numbered from 1 here, hence the lower limit, unlike the byte
            // positions and monitor sample numbers, which start at 0.
            nOk = number(1, 1000000, opt.nFaultFrom);
        } else if (strKey == QLatin1String("garbage")) {
            nOk = number(0, 4096, opt.nGarbage);
        } else if (strKey == QLatin1String("badclock")) {
            nOk = flag(opt.bBadClock);
        } else if (strKey == QLatin1String("badmark")) {
            nOk = flag(opt.bBadMark);
        } else if (strKey == QLatin1String("busy")) {
            nOk = number(0, 1000000, opt.nBusy);
        } else if (strKey == QLatin1String("monsilent")) {
            // Replaces any earlier list, as markat does, but 0 is allowed because it names the
            // first sample.
            opt.monitorSilent.clear();
            for (const QString& part : strValue.split(QLatin1Char('+'))) {
                long long n = 0;
                if (!ParseNumber(part, 0, 100000000, n))
                    return bad(QStringLiteral("monitor sample numbers from 0 joined by +"));
                opt.monitorSilent.push_back(int(n));
            }
        } else if (strKey == QLatin1String("ch1")) {
            nOk = number(0, 0xFFFF, opt.nChannel1Raw);
        } else if (strKey == QLatin1String("ch1for")) {
            nOk = number(0, 1000000, opt.nChannel1For);
        } else if (strKey == QLatin1String("stuck")) {
            nOk = number(0, 2000000000, opt.nStuckAfter);
        } else if (strKey == QLatin1String("unplug")) {
            nOk = number(0, 2000000000, opt.nUnplugAfter);
        } else {
            return Fail(pstrError, QStringLiteral("unknown emulator option \"%1\" (see kvpc-cli sim --help)")
                                       .arg(strKey));
        }
        // The message was already set by bad inside number or flag, so only the return is left to
        // do.
        if (!nOk)
            return 0;
    }

    opt.strModelName = QString::fromLatin1(ModelName(model));
    // An explicit byte wins over the model, whichever came first in the string.
    opt.nModelByte = nModelByte >= 0 ? nModelByte : ModelByteOf(model);
    if (nModelByte >= 0) {
        // The name has to follow the byte that is reported, not the model key. A byte that ModelOf
        // does not know is shown as two hex digits, so 5 would become "0x05".
        EModel m = ModelOf(nModelByte);
        opt.strModelName = m == MODEL_NONE
                               ? QStringLiteral("0x%1").arg(nModelByte, 2, 16, QLatin1Char('0'))
                               : QString::fromLatin1(ModelName(m));
    }
    // The bit is only ever added: large=0 does not clear it when modelbyte already contains it.
    if (opt.bLarge)
        opt.nModelByte |= MODEL_LARGE_MEMORY;
    // 0x78 covers bits 3 to 6, that is channels 4 to 7. "1+4" gives 0x09 and is refused, "1+8"
    // gives 0x81 and passes. The test for >= 0 lets "all" through, since -1 has those bits set as
    // well. It must run after the loop, when the model is known.
    if (IsKv2(opt.nModelByte) && opt.nChannelMask >= 0 && (opt.nChannelMask & 0x78))
        return Fail(pstrError, QStringLiteral("emulator option \"channels\": the KV2 has channels 1, 2, 3 and 8 only"));
    return 1;
}

QString SimOptionsHelp()
{
    QString str = QStringLiteral(
        "Logger emulator: sim[:MODEL][,key=value…]\n"
        "Numbers are decimal or 0x hex; lists are numbers joined by +.\n");
    // Keys are padded to 10 characters to line up the second column; a longer key would not be cut
    // but would push its text to the right. The texts contain an ellipsis character and are
    // therefore decoded as UTF-8.
    for (const CKeyHelp& key : kKeys)
        str += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(key.pszKey).leftJustified(10), QString::fromUtf8(key.pszText));
    str += QStringLiteral("Example: sim:KV5A,points=500,marks=100,clock=-300\n");
    return str;
}
