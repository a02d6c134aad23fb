/*
 * Puts the failed step, a blank line, the error's description and its number into one message.
 */
#include "FailureReport.h"

#include "platform/MsgBox.h"
#include "platform/VbError.h"

void ReportFailure(const QString& what, const vb::VbError& error) {
    vb::MsgBox(what + QStringLiteral("\r\n\r\n") + error.description() +
                   QStringLiteral("\r\n(Error %1)").arg(error.number()),
               vb::vbOKOnly | vb::vbExclamation);
}
