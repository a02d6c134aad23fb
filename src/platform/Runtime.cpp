#include "Runtime.h"

#include "App.h"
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
    std::fflush(nullptr);
    std::_Exit(0);
}

void DoEvents() {
    QCoreApplication::processEvents();
}

void Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const VbError& error) {
        Err().Set(error);
        MsgBox(QStringLiteral("Run-time error '%1':\r\n\r\n%2")
                   .arg(error.number())
                   .arg(error.description()),
               vbCritical, App::Title());
    } catch (const std::exception& error) {
        MsgBox(
            QStringLiteral("Run-time error:\r\n\r\n%1").arg(QString::fromLocal8Bit(error.what())),
            vbCritical, App::Title());
    }
}

} // namespace vb
