#pragma once
// The settings file every window shares: where KVT.INI is, and the record of
// a window's placement that each window writes when it unloads.

#include <QString>

namespace vb {
class Form;
}

// The path of KVT.INI ("C:\Appraise\KVT.INI"), set when the settings are read at start-up.
extern QString IniFile;

// Writes the window's Top, Left, Height and Width (twips) under [FORMS] as
// <NAME>TOP, <NAME>LEFT, <NAME>HEIGHT and <NAME>WIDTH.
void SaveFormPosition(vb::Form& form);
