/*
 * Shows a notice whose sentence opens with the caller's phrase, unchanged.
 */
#include "NotAvailable.h"

#include "platform/MsgBox.h"

void NotAvailableYet(const QString& what) {
    vb::MsgBox(what + QStringLiteral(" is not available in this version of Tarnwick yet."),
               vb::vbOKOnly | vb::vbInformation);
}
