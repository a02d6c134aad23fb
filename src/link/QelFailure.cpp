/*
 * Supplies the wording for a poke that was passed over.
 */
#include "QelFailure.h"

QString QelSkippedReason() {
    return QStringLiteral("the appraisal program did not take it");
}
