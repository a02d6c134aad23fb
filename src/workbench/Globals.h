#pragma once
// The settings the whole workbench shares, filled from KVT.INI at start-up.

#include <QString>

// The listing table of a Ledgerly (the TABLE setting, "COMPS" in a working
// install); the main window's selections and the schema upgrade use it.
extern QString TableName;
