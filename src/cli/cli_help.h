// The help texts of kvpc-cli: one entry a command, put together for
// "kvpc-cli --help" and shown alone by "kvpc-cli COMMAND --help".
#pragma once

#include <QString>

struct CCommandHelp {
    const char* pszName;
    // Reads data sets only: never writes the settings.
    bool bReadOnly;
    // Answers "--help" itself with a longer text (stats, sim …).
    bool bOwnHelp;
    // Synopsis and description as the overview lists them.
    const char* pszText;
};

// The commands in the order of the overview; nullptr when strName is none.
const CCommandHelp* FindCommandHelp(const QString& strName);
// "kvpc-cli --help": every command, the devices and the exit status.
QString OverviewHelp();
// "kvpc-cli COMMAND --help": the command's entry, the devices where it
// takes one, and the exit status.
QString CommandHelpText(const CCommandHelp& help);
// True when the arguments after the command ask for its help.
bool AsksForHelp(const QStringList& args);
