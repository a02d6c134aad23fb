// The start-up's reading of KVT.INI into the workbench settings.

#include "Globals.h"

#include "common/ErrReport.h"
#include "common/modCommon.h"
#include "common/modINI.h"
#include "common/modSettings.h"
#include "common/modShell.h"

namespace {

const QString Directories = QStringLiteral("DIRECTORIES");
const QString Config = QStringLiteral("CONFIG");

QString Read(const QString& section, const QString& key, const QString& defaultValue) {
    return INIRead(IniFile, section, key, defaultValue);
}

// A switch is off only for the exact text "0"; "false", "no" and "00" leave it on.
bool SwitchOn(const QString& key) {
    return UTrim(Read(Config, key, QStringLiteral("1"))) != QLatin1String("0");
}

} // namespace

bool StartsFromDefaultData(const QString& mdbFilePath) {
    return UTrim(mdbFilePath) == QLatin1String("1");
}

void ReadGlobals() {
    ErrContext = QStringLiteral("ReadGlobals");
    vb::Trapped(Reporter(), [](vb::Trap& trap) {
        trap.run([] { IniFile = GetWinDrive() + GetAppraiseDir() + QStringLiteral("\\KVT.INI"); });
        trap.run([] {
            QString folder = Read(Directories, QStringLiteral("APPDIR"), QStringLiteral("C:\\KVT"));
            AppDir = CkRSlash(folder);
        });
        trap.run([] {
            QString folder =
                Read(Directories, QStringLiteral("DATADIR"), QStringLiteral("C:\\KVT\\DATA"));
            DataDir = CkRSlash(folder);
        });
        trap.run([] {
            DataFile = Read(Directories, QStringLiteral("DATAFILE"), QStringLiteral("KVT.MDB"));
        });
        trap.run([] {
            // Without a table the selections would name none ("SELECT * FROM") and fail on
            // every start; COMPS is the listing table every Ledgerly has.
            TableName = Read(Directories, QStringLiteral("TABLE"), QString());
            if (Trim(TableName).isEmpty()) TableName = QStringLiteral("COMPS");
        });
        trap.run([] {
            if (StartsFromDefaultData(
                    Read(Config, QStringLiteral("MDBFILEPATH"), QStringLiteral("0")))) {
                CurrDataDir = DataDir;
                CurrLedgerly = DataFile;
            } else {
                CurrDataDir = Read(Directories, QStringLiteral("CURRDATADIR"), DataDir);
                CurrLedgerly = Read(Directories, QStringLiteral("CURRLEDGERLY"), DataFile);
            }
        });
        trap.run([] {
            LaunchQelSetting =
                UTrim(Read(Config, QStringLiteral("LAUNCHQEL"), QStringLiteral("0")));
        });
        trap.run([] { AddZeroes = SwitchOn(QStringLiteral("ADDZEROES")); });
        trap.run([] { Show500Warning = SwitchOn(QStringLiteral("500REC")); });
    });
}
