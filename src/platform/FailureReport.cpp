/*
 * Shows a failure in an exclamation box, with the plain wording in front and the details apart.
 */
#include "FailureReport.h"

#include "FailureWords.h"
#include "MsgBox.h"

namespace vb {

void ReportFailure(const QString& what, const VbError& error, const QString& outcome) {
    MsgBoxDetails(FailureMessage(what, error, outcome), FailureDetails(error),
                  vbOKOnly | vbExclamation);
}

} // namespace vb
