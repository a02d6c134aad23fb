#pragma once
// Why an exchange with the appraisal program failed, in the user's words,
// for the messages of the transfers into its report.

#include <QString>

namespace vb {
class VbError;
}

// A request or poke that failed: refused, not answered in time, or the program gone.
QString QelFailureReason(const vb::VbError& error);
// A poke the link passed over quietly: the program did not take the value.
QString QelSkippedReason();
