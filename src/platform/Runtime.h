#pragma once
// The program's run time: ending at once, pending events, and the dispatcher
// through which every event handler runs.

#include <functional>
#include <QObject>

namespace vb {

// Thrown by End() when a test's end hook returns, so that no further
// statement of the ending program runs.
struct ProgramEnded {};

// Replaces what End() does; an empty hook restores the default (the process
// exits at once). Tests install a hook to observe the end.
void SetEndHook(std::function<void()> hook);

// Ends the program at once: no window is asked or told, nothing is saved.
[[noreturn]] void End();

// Lets pending window events run.
void DoEvents();

// Runs an event handler. An error that escapes it is shown in a message box
// (number and description, the application's title) and the program goes on.
void Dispatch(const std::function<void()>& handler);

// Connects a control's signal to an event handler that runs through Dispatch.
// The signal's arguments are not passed on: a handler of an indexed control
// captures its index.
template <class Sender, class Signal>
QMetaObject::Connection OnEvent(Sender* sender, Signal signal, QObject* context,
                                std::function<void()> handler) {
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)] { Dispatch(handler); });
}

} // namespace vb
