/*
 * Turns an error number into the answer a trap acts on: retry, skip, leave or raise again. A
 * handler made by Reporter goes through its procedure's own expected numbers first and hands the
 * rest to ErrReport, which offers the user a choice only for disk and device errors. The box's
 * details name whichever procedure last wrote ErrContext, so a procedure has to set it at entry.
 */
#include "ErrReport.h"

#include "platform/MsgBox.h"
#include "platform/Runtime.h"

#include <QList>

QString ErrContext;
int16_t ErrAction = 0;

int ErrReport(long number) {
    switch (number) {
    case vb::ErrNo::DatabaseLocked:
        vb::MsgBox(QStringLiteral("The databases may be corrupt.  Please run the rebuild programs. "
                                  "(Double Click on the icons) and restart Shutterwell."),
                   vb::vbOKOnly);
        vb::End();
    case vb::ErrNo::DeviceIO:
    case vb::ErrNo::DiskFull:
    case vb::ErrNo::DeviceUnavailable:
    case vb::ErrNo::DiskNotReady: {
        // The number keeps the blank the platform puts in front of a non-negative number.
        const QString numberText =
            number >= 0 ? QStringLiteral(" %1").arg(number) : QString::number(number);
        // The user reads what happened; the number and the procedure are for
        // whoever looks into it, behind the box's details.
        const QString prompt = vb::Err().Description + QStringLiteral(".");
        const QString details = QStringLiteral("Error #") + numberText +
                                QStringLiteral(" in module ") + ErrContext.trimmed() +
                                QStringLiteral(".");
        switch (
            vb::MsgBoxDetails(prompt, details, vb::vbAbortRetryIgnore, QStringLiteral("Error"))) {
        case vb::vbRetry:
            return vb::Retry;
        case vb::vbIgnore:
            return vb::Skip;
        default:
            return vb::Leave;
        }
    }
    default:
        return vb::RaiseAgain;
    }
}

vb::Trap::Handler Reporter(std::initializer_list<std::pair<long, int>> expected) {
    // The array behind an initializer_list ends with the caller's expression, so the handler needs
    // its own copy.
    QList<std::pair<long, int>> answers(expected.begin(), expected.end());
    return [answers](const vb::VbError& error) -> int {
        // The first match answers, and ErrAction then keeps its earlier value.
        for (const auto& [number, answer] : answers)
            if (number == error.number()) return answer;
        ErrAction = static_cast<int16_t>(ErrReport(error.number()));
        return ErrAction;
    };
}
