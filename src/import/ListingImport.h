#pragma once
// The import of a listing file chosen at start-up into its new Ledgerly, as
// the main window's open step hands it over: the wizard shown to the user
// (the opening screen's "Create Map") or the same steps run with the wizard
// hidden.

#include <QDate>
#include <QString>

#include <memory>

namespace vb {
class Replacement;
}

struct ListingImport {
    QString source;       // the listing file (Windows form)
    QDate sourceFileDate; // its last-write date
    QString destination;  // the Ledgerly the listings are imported into
    // The new Ledgerly made from the template beside the destination, which
    // takes its place once a load has committed (see frmCSVWizard::NewLedgerly).
    std::shared_ptr<vb::Replacement> newLedgerly;
    QString mapFile;      // the map file beside the source; "" when there is none
    QString dataFolder;   // the open Ledgerly's folder: where the map dialog starts
};

// Runs the import. Answers true when the destination is to be opened, false
// when nothing was stored because the source could not be read whole or the
// destination failed (the open step then asks for a file again). When no
// load ran, a destination that is not there yet becomes the new, empty
// Ledgerly; one that is there stays as it was.
bool RunListingImport(const ListingImport& import);
