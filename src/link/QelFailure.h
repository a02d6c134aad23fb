#pragma once
// Why a poke did not reach the appraisal program's report, in the user's
// words, for the messages of the transfers into it. A request or poke that
// failed outright is put in words by vb::FailureInWords.

#include <QString>

// A poke the link passed over quietly: the program did not take the value.
QString QelSkippedReason();
