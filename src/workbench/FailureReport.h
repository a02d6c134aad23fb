#pragma once
// How the main window tells the user that a step on a Ledgerly could not be
// carried out: what failed, and the reason the platform gave for it.

#include <QString>

namespace vb {
class VbError;
}

// Shows a box with `what` ("The Ledgerly 'C:\X.MDB' could not be opened."),
// then the error's description and number.
void ReportFailure(const QString& what, const vb::VbError& error);
