/*
 * Builds the help texts of the command line out of one static table, in which each command has a
 * name, two flags and a ready-formatted piece of text. The overview strings all the pieces
 * together in table order, while the help for a single command takes one piece and adds a usage
 * line and a closing part. A caller looks the command up by name first and passes the entry found
 * on to the single-command text. Nothing here prints or parses options: the functions return
 * strings, pointers or a yes or no, and the only shared state is constant.
 */
#include "cli/cli_help.h"

#include <QStringList>
#include <cstring>

namespace {

// The order of the rows is the order of the overview. Each text must end in a newline, because the
// pieces are joined with nothing between them. The synopsis starts after two blanks and the
// description at the 34th character; where the synopsis is too long for that, as with readout, the
// description starts on the next line. The text is also searched by CommandHelpText: an entry that
// contains "--device" gets the list of devices below it, so rewording a synopsis can change what
// is printed after it. The two flags are independent: stats has both set, sim only the second,
// status neither.
const CCommandHelp kCommands[] = {
    {"status", false, false,
        "  status [--device DEV] [--json] read the logger's condition block and print it\n"
        "                                 (--json: as one JSON object)\n"},
    {"devices", false, false,
        "  devices [--json]               list the converters auto can see: backend, device\n"
        "                                 string, serial number, ok or no-access (for you)\n"
        "                                 (--json: as a JSON array of objects)\n"},
    {"readout", false, false,
        "  readout [--device DEV] -o SET [--export]\n"
        "                                 read the logger's recording into the data set SET\n"
        "                                 (its time file, named .cvt, e.g. RUN.cvt; an existing\n"
        "                                 set is kept as SET~1.cvt until the first records and\n"
        "                                 the end); --export then exports it as text;\n"
        "                                 prints the set's path and record count on stdout\n"},
    {"export", true, false,
        "  export SET [-o OUT|-] [--first N] [--last M] [--columns LIST] [--csv]\n"
        "         [--force]\n"
        "                                 write SET as tab-separated text (default OUT: SET\n"
        "                                 with .txt; LIST: point,time,1..8; default all);\n"
        "                                 --csv: RFC 4180 CSV in UTF-8 with a header row, ISO\n"
        "                                 8601 times, plain numbers (default OUT: SET with .csv);\n"
        "                                 -o - writes to standard output; --force: a set whose\n"
        "                                 files differ in length is taken as far as all of\n"
        "                                 them reach (else refused, as by copy, print, stats)\n"},
    {"conditions", false, false,
        "  conditions [--device DEV] [--json]\n"
        "                                 print what the logger's condition dialog shows\n"
        "                                 when it opens, as label<TAB>value lines (--json:\n"
        "                                 as one JSON object)\n"},
    {"info", true, false,
        "  info SET [--json]              print the set's measurement conditions (--json: as\n"
        "                                 one JSON object)\n"},
    {"write", false, false,
        "  write [--device DEV] [--stored 1|2] [--channels all|4|2|1] [--use 1,2,...]\n"
        "        [--sensor CH=INDEX]... [--interval INDEX|none] [--start Y,M,D,h,m,s|none]\n"
        "        [--number N] [--sync off|level-low|level-high|trigger-low|trigger-high]\n"
        "        [--hz 50|60] [--trigger off|TEMP:rise|TEMP:fall] [--store 1|2] [--reset] [--yes]\n"
        "                                 set the logger's operating conditions (and its clock)\n"
        "                                 as the model's condition dialog would: the logger's\n"
        "                                 conditions (or stored set 1 or 2) with the options\n"
        "                                 applied; INDEX counts the dialog's list entries from 0;\n"
        "                                 --store keeps the result as stored set 1 or 2;\n"
        "                                 --reset erases the logger first (needs --yes);\n"
        "                                 prints the conditions written\n"},
    {"erase", false, false,
        "  erase [--device DEV] [--yes]   erase the logger's memory (--yes when it holds data)\n"},
    {"monitor", false, false,
        "  monitor [--device DEV] -o SET [--stored 1|2] [--interval INDEX] [--time-axis INDEX]\n"
        "          [--points N] [--export]\n"
        "                                 run the logger as a live recorder into the set SET:\n"
        "                                 the monitor conditions of the last start with this\n"
        "                                 model (or stored set 1 or 2), INDEX an entry 0..14 of\n"
        "                                 the dialog's lists; the first sample after 15 s, every\n"
        "                                 point on disk as it is taken; ends after N points\n"
        "                                 (at most 32768) or on SIGINT/SIGTERM; --export then\n"
        "                                 exports the set as the automatic text export does;\n"
        "                                 prints the set's path and record count on stdout\n"},
    {"copy", true, false,
        "  copy SET NEWSET [--force]      copy a data set (Save As) with its edit history;\n"
        "                                 NEWSET named .cvt, an existing set there replaced\n"
        "                                 as one\n"},
    {"print", true, false,
        "  print SET -o OUT.pdf [--mode table|graph] [--cursor N] [--size PERCENT]\n"
        "        [--force]\n"
        "                                 print SET into a PDF as kvpc prints it: the table\n"
        "                                 (conditions page, 50 records a page) or the graph;\n"
        "                                 --cursor N: the value cursor on record N; the page\n"
        "                                 layout of Print Setup, else A4 portrait; on a\n"
        "                                 terminal the page at hand is shown (N of M pages)\n"},
    {"plot", true, false,
        "  plot SET -o OUT.png|OUT.pdf [--size PERCENT | --width PX --height PX] [--dpi DPI]\n"
        "       [--first N] [--last M] [--ymin V] [--ymax V] [--limits CH:LO:HI,...]\n"
        "                                 draw the graph as the window shows it (96 dpi);\n"
        "                                 records N..M (M may pass the last record), value\n"
        "                                 axis V..V; --width/--height: the largest graph\n"
        "                                 that fits a picture of that many pixels; limits\n"
        "                                 (else those kvpc keeps for the set) as dashed\n"
        "                                 lines, the stretches outside marked\n"},
    {"stats", true, true,
        "  stats SET [--first N] [--last M] [--limits CH:LO:HI,...] [--mkt-dh KJ] [--json]\n"
        "        [--force]\n"
        "                                 statistics per channel: min, max, mean, SD, MKT,\n"
        "                                 excursions outside the limits ('stats --help')\n"},
    {"report", true, false,
        "  report SET -o OUT.pdf [--first N] [--last M] [--limits CH:LO:HI,...] [--mkt-dh KJ]\n"
        "         [--force]\n"
        "                                 one A4 page: the set, the statistics per channel\n"
        "                                 against the limits (pass or fail), the graph of\n"
        "                                 records N..M with the limit lines, the edit\n"
        "                                 history and lines to sign\n"},
    {"edit", false, false,
        "  edit SET --record N --channel C --value TEXT [--reason TEXT] [--user NAME]\n"
        "                                 change one sample as the table does (TEXT: a number\n"
        "                                 with the channel's decimals, open or short) and add\n"
        "                                 the change to the set's history (--user: instead of\n"
        "                                 the login name)\n"},
    {"history", true, false,
        "  history SET [--json]           list the changes in the set's edit history (--json:\n"
        "                                 as a JSON array of objects)\n"},
    {"verify", true, false,
        "  verify SET                     check the set against its edit history: exit 0 and\n"
        "                                 \"verified\", 1 naming each member that differs or\n"
        "                                 the line where the chain breaks, 2 \"no history\"\n"},
    {"sim", false, true,
        "  sim [--model M] [KEY=VALUE...] --pty\n"
        "                                 serve the logger emulator on a pseudo-terminal;\n"
        "                                 prints the terminal's path, serves until stopped\n"
        "                                 ('kvpc-cli sim --help' lists the KEYs)\n"},
};

// Closes the overview and the help of commands that take a device. Its last line, the exit status,
// stands a second time in CommandHelpText for the other commands, so a change to one belongs in
// both. The text brings no blank line in front; whoever appends it must have ended the text before
// with one.
const char kDevices[] =
    "Devices (--device, else $KVPC_DEVICE, else the profile, else auto):\n"
    "  auto                     the converter by serial number on tty, then on ftdi\n"
    "  ftdi[:SERIAL]            libftdi1 (loaded at run time)\n"
    "  tty[:PATH]               a serial device such as /dev/ttyUSB0, or a pseudo-terminal\n"
    "  sim[:MODEL][,KEY=VALUE]  the built-in logger emulator, e.g. sim:KV7A\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed (its message was printed), 2 usage.\n"
    ;

}  // namespace

// The match is exact and case-sensitive: "status" is found, "Status" or "stat" is not. The pointer
// leads into the static table, so it stays valid for the whole run and must not be freed.
const CCommandHelp* FindCommandHelp(const QString& strName)
{
    for (const CCommandHelp& c : kCommands)
        if (strName == QLatin1String(c.pszName))
            return &c;
    // Options such as --help and --version end here too, as they have no row in the table; a
    // caller has to test for nullptr before it uses the entry.
    return nullptr;
}

// Joins four parts in a fixed order: the usage line, every table text, the two options that are
// not commands, and the devices with the exit status.
QString OverviewHelp()
{
    QString str = QStringLiteral("Usage: kvpc-cli COMMAND [OPTIONS]\n\nCommands:\n");
    // No separator is added, so a text without its final newline would run into the next command's
    // synopsis.
    for (const CCommandHelp& c : kCommands)
        str += QString::fromUtf8(c.pszText);
    // These two lines are written here because they belong to no command, in the same column
    // layout as the table. The second newline at the end gives the blank line before the devices.
    str += QStringLiteral("  --help                         this text (COMMAND --help: that command alone)\n"
                          "  --version                      the program's version\n\n");
    str += QString::fromUtf8(kDevices);
    return str;
}

// Takes a reference, so the result of FindCommandHelp must have been checked for nullptr before.
// The entry's bOwnHelp flag is not looked at here: for stats or sim this returns the short text
// like for any other command, and choosing the longer one is up to the caller.
QString CommandHelpText(const CCommandHelp& help)
{
    // For export this gives "Usage: kvpc-cli export ..."; the full synopsis follows in the table
    // text. The name is filled in before that text is appended, so a percent sign in a table text
    // can never be taken for a placeholder.
    QString str = QStringLiteral("Usage: kvpc-cli %1 ...\n\n").arg(QLatin1String(help.pszName));
    str += QString::fromUtf8(help.pszText);
    // The table text ends its own last line, so this newline makes the blank line before the
    // closing part.
    str += QLatin1Char('\n');
    // The text itself decides whether the command takes a device, with no flag to keep in step.
    // The entry for status contains "--device" and gets the whole list; info does not and gets the
    // exit status alone. The devices command does not match either, since its name has no dashes
    // in front.
    if (std::strstr(help.pszText, "--device"))
        str += QString::fromUtf8(kDevices);
    else
        str += QStringLiteral("Exit status: 0 success, 1 the operation failed (its message was printed), 2 usage.\n");
    return str;
}

// The position does not matter: "status --json -h" asks for help just as "status --help" does.
// Since the plain list is searched, a value that is exactly "-h" counts as well.
bool AsksForHelp(const QStringList& args)
{
    // Whole arguments are compared, so "--help=x" is no match, and an empty list gives false.
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}
