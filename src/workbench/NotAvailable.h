#pragma once
// What the program says when a command reaches a piece it does not have yet.

#include <QString>

// Tells the user plainly that `what` ("The record editor") is not available.
void NotAvailableYet(const QString& what);
