/*
 * Checks how a comma-separated option string becomes a CSimOptions, and what comes back when it
 * can't. Strings that must be accepted go through Parse, which records a failure if
 * ParseSimOptions doesn't return 1, and the filled fields are then compared one by one. Strings
 * that must be refused call ParseSimOptions directly, since there the return value 0 and the error
 * text are the result. The last test holds the help text and the parser to the same list of keys.
 */
#include "sim/sim_options.h"

#include <gtest/gtest.h>

namespace {

CSimOptions Parse(const char* psz)
{
    CSimOptions opt;
    QString strError;
    // EXPECT, not ASSERT: a fatal assertion returns without a value and won't compile in a
    // function that returns CSimOptions. After a failed parse the caller's checks therefore still
    // run, on whatever opt holds.
    EXPECT_EQ(ParseSimOptions(QString::fromUtf8(psz), opt, &strError), 1) << psz << ": " << strError.toStdString();
    return opt;
}

}  // namespace

TEST(SimOptions, DefaultsAreAKv7aWithThreeHundredPoints)
{
    for (const char* psz : {"", "KV7A"}) {
        CSimOptions opt = Parse(psz);
        EXPECT_EQ(opt.nModelByte, 0x0A);
        EXPECT_EQ(opt.nPoints, 300);
        EXPECT_EQ(opt.nIntervalCode, 0x10);
        // A channel list sets bits 0 to 7, so -1 can't be mistaken for one.
        EXPECT_EQ(opt.nChannelMask, -1);
        EXPECT_EQ(opt.strSerial, QStringLiteral("KVUSB100"));
        EXPECT_EQ(opt.nLatency, 2);
        EXPECT_EQ(opt.nFill, 0xFF);
    }
}

TEST(SimOptions, EveryKeyOfALongString)
{
    // Lists inside a value are joined with + because the comma already separates options.
    CSimOptions opt = Parse(
        "KV5B,points=500,stream=1,clock=-300,large=1,wrapped=1,marks=100,fill=9999,silent=40,late=3500,"
        "garbage=3,badclock=1,badmark=1,empty=1,latency=1,serial=KVUSB105,unplug=500,device=12,mode=0x60,"
        "interval=1/8s,channels=1+2+8,live=1,markat=5+9,markgap=30,open=3,short=4+5,silentmem=7,latestep=9,"
        "faults=2,busy=4,stuck=20");
    EXPECT_EQ(opt.nModelByte, 0x0E | 0x20);
    EXPECT_EQ(opt.strModelName, QStringLiteral("KV5B"));
    EXPECT_EQ(opt.nPoints, 500);
    EXPECT_EQ(opt.bStream, 1);
    EXPECT_EQ(opt.nClockOffset, -300);
    EXPECT_EQ(opt.bLarge, 1);
    EXPECT_EQ(opt.bWrapped, 1);
    EXPECT_EQ(opt.nMarkEvery, 100);
    // The digits are read as hex without a 0x prefix: 9999 gives 0x9999, not decimal 9999.
    EXPECT_EQ(opt.nFill, 0x9999);
    EXPECT_EQ(opt.nSilentAt, 40);
    EXPECT_EQ(opt.nLateMs, 3500);
    EXPECT_EQ(opt.nGarbage, 3);
    EXPECT_EQ(opt.bBadClock, 1);
    EXPECT_EQ(opt.bBadMark, 1);
    EXPECT_EQ(opt.bEmpty, 1);
    EXPECT_EQ(opt.nLatency, 1);
    EXPECT_EQ(opt.strSerial, QStringLiteral("KVUSB105"));
    EXPECT_EQ(opt.nUnplugAfter, 500);
    EXPECT_EQ(opt.nDevice, 12);
    EXPECT_EQ(opt.nMode, 0x60);
    EXPECT_EQ(opt.nIntervalCode, 0x3D);
    // Channel n sets bit n-1: 1+2+8 gives 0x01 + 0x02 + 0x80 = 0x83. The open and short masks
    // count the same way, so short=4+5 gives 0x08 + 0x10 = 0x18.
    EXPECT_EQ(opt.nChannelMask, 0x83);
    EXPECT_EQ(opt.bLive, 1);
    EXPECT_EQ(opt.markAt, (std::vector<int>{5, 9}));
    EXPECT_EQ(opt.nMarkGap, 30);
    EXPECT_EQ(opt.nOpenMask, 0x04);
    EXPECT_EQ(opt.nShortMask, 0x18);
    EXPECT_EQ(opt.nSilentMemAt, 7);
    EXPECT_EQ(opt.nLateAt, 9);
    EXPECT_EQ(opt.nFaultTransactions, 2);
    EXPECT_EQ(opt.nBusy, 4);
    EXPECT_EQ(opt.nStuckAfter, 20);
}

TEST(SimOptions, ModelsIntervalsAndSerials)
{
    // A modelbyte replaces the byte the name would give and also works with no name. Names match
    // in lower case, blanks around keys and values are dropped, and serial=none is the way to get
    // an empty serial.
    struct { const char* psz; int nModelByte; int nInterval; const char* pszSerial; } cases[] = {
        {"kv2", 0x1D, 0x10, "KVUSB100"},
        {"model=KV7C", 0x0C, 0x10, "KVUSB100"},
        {"KV7B,modelbyte=0x1B", 0x1B, 0x10, "KVUSB100"},
        {"modelbyte=0x1A", 0x1A, 0x10, "KVUSB100"},
        {"KV5C,interval=2h", 0x0F, 0x1F, "KVUSB100"},
        {"KV7A,interval=10min", 0x0A, 0x1B, "KVUSB100"},
        {"KV7A,interval=0x14", 0x0A, 0x14, "KVUSB100"},
        {"KV7A,interval=1/2s", 0x0A, 0x3F, "KVUSB100"},
        {"KV7A,serial=none", 0x0A, 0x10, ""},
        {" KV5A , serial = ABC ", 0x0D, 0x10, "ABC"},
    };
    for (auto& c : cases) {
        CSimOptions opt = Parse(c.psz);
        EXPECT_EQ(opt.nModelByte, c.nModelByte) << c.psz;
        EXPECT_EQ(opt.nIntervalCode, c.nInterval) << c.psz;
        EXPECT_EQ(opt.strSerial, QString::fromLatin1(c.pszSerial)) << c.psz;
    }
}

TEST(SimOptions, RejectsWithAMessageNamingTheKey)
{
    // The second string must appear in the message. An empty serial is refused, unlike none, and
    // so is one of 17 characters; 0x100 is the first value too big for a byte. KV2 with channel 4
    // must name the model, as the limit there depends on it.
    struct { const char* psz; const char* pszMention; } cases[] = {
        {"KV9", "model"},
        {"bogus=1", "unknown emulator option \"bogus\""},
        {"KV7A,points=abc", "points"},
        {"KV7A,points=-1", "points"},
        {"KV7A,points=", "points"},
        {"KV7A,stream=2", "stream"},
        {"KV7A,fill=7", "fill"},
        {"KV7A,channels=0+9", "channels"},
        {"KV7A,channels=1++2", "channels"},
        {"KV2,channels=1+4", "KV2"},
        {"KV7A,stream", "stream"},
        {"KV7A,,points=3", "empty"},
        {"KV7A,serial=", "serial"},
        {"KV7A,serial=ABCDEFGHIJKLMNOPQ", "serial"},
        {"KV7A,latency=5000", "latency"},
        {"KV7A,interval=3weeks", "interval"},
        {"KV7A,modelbyte=0x100", "modelbyte"},
        {"KV7A,markat=0", "markat"},
        {"KV7A,clock=1e3", "clock"},
    };
    for (auto& c : cases) {
        CSimOptions opt;
        QString strError;
        EXPECT_EQ(ParseSimOptions(QString::fromUtf8(c.psz), opt, &strError), 0) << c.psz;
        EXPECT_TRUE(strError.contains(QString::fromUtf8(c.pszMention))) << c.psz << ": " << strError.toStdString();
    }
}

TEST(SimOptions, HelpNamesEveryKey)
{
    const QString strHelp = SimOptionsHelp();
    for (const char* psz : {"model", "modelbyte", "large", "device", "mode", "interval", "channels", "points",
                            "live", "marks", "markat", "markgap", "wrapped", "fill", "empty", "stream",
                            "clock", "latency", "serial", "open", "short", "silent", "silentmem", "late",
                            "latestep", "faults", "garbage", "badclock", "badmark", "busy", "stuck", "unplug"}) {
        // The blanks on both sides match the whole key, so "late" isn't satisfied by "latestep",
        // nor "model" by "modelbyte".
        EXPECT_TRUE(strHelp.contains(QStringLiteral("  %1 ").arg(QLatin1String(psz)))) << psz;
        CSimOptions opt;
        QString strError;
        // The return value is ignored because x is no valid value for many keys; only the key has
        // to be recognised. A message about a bad value must therefore not contain the word
        // "unknown", or this test fails.
        ParseSimOptions(QStringLiteral("%1=x").arg(QLatin1String(psz)), opt, &strError);
        EXPECT_FALSE(strError.contains(QLatin1String("unknown"))) << psz << " is in the help but not parsed";
    }
}
