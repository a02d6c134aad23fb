#pragma once
// How the program tells the user that a step could not be carried out: what
// failed and why in plain words, and what to do; the error's number and the
// platform's own description only behind the box's "Show Details...".

#include <QString>

namespace vb {

class VbError;

// Shows the box: `what` names the step and its file or record ("The
// Ledgerly 'C:\X.MDB' could not be opened"), the reason follows a colon,
// then `outcome` ("The Ledgerly was not changed."), then the advice.
void ReportFailure(const QString& what, const VbError& error, const QString& outcome = {});

} // namespace vb
