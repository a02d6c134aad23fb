#pragma once
// The platform's key codes and shift states, as a window's KeyDown receives
// them: the letters and digits are their upper-case character codes, the
// function keys F1 to F16 are 112 to 127.

#include <Qt>

class QKeyEvent;

namespace vb {

enum KeyCodeConstants : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyPause = 19,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48,
    vbKeyA = 65,
    vbKeyNumpad0 = 96,
    vbKeyF1 = 112,
};

enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The key code of a pressed key; 0 for a key the platform has no code for.
int KeyCodeOf(const QKeyEvent& event);
// The Shift, Ctrl and Alt bits of the modifiers held.
int ShiftOf(Qt::KeyboardModifiers modifiers);

} // namespace vb
