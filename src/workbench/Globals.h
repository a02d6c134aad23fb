#pragma once
// The settings and the state the whole workbench shares. The settings are
// filled from KVT.INI at start-up (ReadGlobals); the path of KVT.INI itself,
// IniFile, is kept with the window placements in common/modSettings.h.

#include "platform/VbDate.h"
#include <cstdint>

#include <QString>

// [DIRECTORIES]
extern QString AppDir;   // the program folder, with a trailing backslash
extern QString DataDir;  // the default data folder, with a trailing backslash
extern QString DataFile; // the default Ledgerly file name
extern QString UserDir;  // set by the configuration dialog only
// The listing table of a Ledgerly (the TABLE setting; "COMPS" when the
// setting is missing or empty); the main window's selections and the schema
// upgrade use it.
extern QString TableName;
extern QString CurrDataDir;  // the folder of the current Ledgerly, as stored
extern QString CurrLedgerly; // the file name of the current Ledgerly

// [CONFIG]
extern QString LaunchQelSetting; // "0": the launch offer may be made
extern bool AddZeroes;
extern bool Show500Warning;

// The start-up's choices.
extern QString StartMode; // "D" default, "C" choose a file, "N" blank data file
// (Whether the offer to start the appraisal program is still open is the
// link's own state: OfferQelLaunch in link/modQEL.h.)

// The key of the record in work, upper-cased and trimmed.
extern QString CurrentKey;

// The effective appraisal date every rule and period is measured against.
extern vb::Date EffectiveDate;
// The number of valid records the last validity pass counted; as wide as a record count.
extern int ValidCount;

// Reads KVT.INI into the settings above.
void ReadGlobals();
// Whether an MDBFILEPATH value makes every start begin from the default data
// folder and file: only "1", blanks around it allowed ("00", "2" and "yes" do not).
bool StartsFromDefaultData(const QString& mdbFilePath);
