#pragma once
// Scripted answers for the opening screen that the main window's start-up
// shows modally when no "/F" switch names a Ledgerly.

namespace tarnwick::test {

// The user presses "Go!", with "Create Map" ticked or not.
void PressGo(bool createMap = false);
// The user closes the opening screen by its close box, without "Go!".
void CloseOpeningScreen();

} // namespace tarnwick::test
