#pragma once
// Scripted answers for the opening screen that the main window's start-up
// shows modally when no "/F" switch names a Ledgerly.

namespace tarnwick::test {

// The user presses "Go!".
void PressGo();
// The user closes the opening screen by its close box, without "Go!".
void CloseOpeningScreen();

} // namespace tarnwick::test
