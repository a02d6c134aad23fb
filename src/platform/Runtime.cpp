/*
 * Ends the process or hands its end to a hook, pumps pending window events, and turns errors that
 * escape an event handler into a message box.
 */
#include "Runtime.h"

#include "App.h"
#include "FailureWords.h"
#include "MsgBox.h"
#include "VbError.h"

#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>

namespace vb {

namespace {
std::function<void()>& EndHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void SetEndHook(std::function<void()> hook) {
    EndHook() = std::move(hook);
}

void End() {
    if (EndHook()) {
        EndHook()();
        throw ProgramEnded{};
    }
    // _Exit runs no destructors or atexit handlers and may leave stdio buffers unwritten, so the
    // output streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void DoEvents() {
    QCoreApplication::processEvents();
}

void Dispatch(const std::function<void()>& handler) {
    try {
        // ProgramEnded has no base class, so neither catch below takes it and it travels on to
        // Dispatch's caller.
        handler();
    } catch (const VbError& error) {
        Err().Set(error);
        MsgBoxDetails(FailureMessage(QStringLiteral("Tarnwick could not finish this step"), error),
                      FailureDetails(error), vbCritical, App::Title());
    } catch (const std::exception& error) {
        MsgBoxDetails(QStringLiteral("Tarnwick could not finish this step: it met a problem it "
                                     "did not expect."),
                      QString::fromLocal8Bit(error.what()), vbCritical, App::Title());
    }
}

} // namespace vb
