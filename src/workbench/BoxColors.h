#pragma once
// The back colours that tell the state of an entry box, and the neutral
// colour of the editor's help panel (the platform's colour values).

inline constexpr long WhiteBox = 0xFFFFFF;       // valid or neutral
inline constexpr long LightRedBox = 0xC0C0FF;    // RGB 255, 192, 192: a required value is wrong
inline constexpr long LightYellowBox = 0xC0FFFF; // RGB 255, 255, 192: an optional value is wrong
inline constexpr long NeutralPanel = 0x80000000; // the system's scroll-bar colour
