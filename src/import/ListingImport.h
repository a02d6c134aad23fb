#pragma once
// The import of a listing file chosen at start-up into its new Ledgerly, as
// the main window's open step hands it over: the wizard shown to the user
// (the opening screen's "Create Map") or the same steps run with the wizard
// hidden.

#include <QDate>
#include <QString>

struct ListingImport {
    QString source;       // the listing file (Windows form)
    QDate sourceFileDate; // its last-write date
    QString destination;  // the new Ledgerly, already made from the template
    QString mapFile;      // the map file beside the source; "" when there is none
    QString dataFolder;   // the open Ledgerly's folder: where the map dialog starts
};

// Runs the import. Answers true when the destination is to be opened, false
// when nothing was stored because the source could not be read whole or the
// destination failed (the open step then asks for a file again).
bool RunListingImport(const ListingImport& import);
