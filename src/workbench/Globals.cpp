/*
 * Holds the shared settings and state, with the values they have before KVT.INI is read.
 */
#include "Globals.h"

QString AppDir;
QString DataDir;
QString DataFile;
QString UserDir;
QString TableName;
QString CurrDataDir;
QString CurrLedgerly;
QString LaunchQelSetting;
bool AddZeroes = true;
bool Show500Warning = true;
QString StartMode;
QString CurrentKey;
vb::Date EffectiveDate;
int ValidCount = 0;
