#pragma once
// Why a file or a Ledgerly could not be used, in plain words for a message:
// no SQL, no database engine's words and no bare error numbers. The number
// and the platform's own description go only into a box's details part.

#include <QString>

namespace vb {

class VbError;

// The reason, to follow "because" or a colon after a text that names the
// file or record ("the disk is full", "another record already has the same
// address"). A failure the layer does not know gets a plain, general reason.
QString FailureInWords(const VbError& error);

// What the user can do about it, a sentence of its own ("Free some room on
// the disk and try again."); empty when nothing the user does would help.
QString FailureAdvice(const VbError& error);

// The number and the platform's description, for a box's details part:
// "Error 3045: Could not use 'C:\KVT\DATA\KVT.MDB'; file already in use."
QString FailureDetails(const VbError& error);

// A failure box's text: `what` ("The record '1 MAIN ST' could not be
// added"), a colon and the reason, then `outcome` when given ("The Ledgerly
// was not changed."), then the advice in a paragraph of its own.
QString FailureMessage(const QString& what, const VbError& error, const QString& outcome = {});

} // namespace vb
