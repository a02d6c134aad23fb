/*
 * Turns Qt key events into the platform's key codes and Qt's modifier flags into a bit mask. Runs
 * of keys that are consecutive in both numberings are mapped by their distance from the first key
 * of the run, the others one by one in a switch. Both functions work from their argument alone and
 * keep no state.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

namespace vb {

int KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    // The digits of the number pad have codes of their own.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier) ? vbKeyNumpad0 + (key - Qt::Key_0)
                                                        : vbKey0 + (key - Qt::Key_0);
    // Qt names a letter by its upper-case code whatever the case typed, as the platform does.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vbKeyA + (key - Qt::Key_A);
    // F5 gives 112 + 4 = 116; F17 and above go on to the switch and give 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F16) return vbKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    // Qt reports Shift+Tab as Backtab; both give 9, and ShiftOf tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Shift:
        return vbKeyShift;
    case Qt::Key_Control:
        return vbKeyControl;
    case Qt::Key_Alt:
        return vbKeyMenu;
    case Qt::Key_Pause:
        return vbKeyPause;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    default:
        return 0;
    }
}

// Shift and Alt together give 1 | 4 = 5; other modifiers, such as the keypad's, add nothing.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= vbAltMask;
    return shift;
}

} // namespace vb
