#pragma once
// Why a poke did not reach the report, in the user's words, for the messages
// of the transfers into the appraisal program.

#include <QString>

namespace vb {
class VbError;
}

// A poke that failed: refused, not answered in time, or the program gone.
QString PokeFailureReason(const vb::VbError& error);
// A poke the link passed over quietly: the program did not take the value.
QString PokeSkippedReason();
