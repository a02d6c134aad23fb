#pragma once
// Why a Ledgerly could not be read or written, or refused a value or a row,
// in plain words for a message: no SQL and no bare error numbers. The words
// follow "because" or a colon ("the disk is full", "another record already
// has the same address").

#include <QString>

namespace vb {

class VbError;

QString FailureInWords(const VbError& error);

} // namespace vb
