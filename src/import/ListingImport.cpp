/*
 * Runs the wizard, shown or hidden, and afterwards makes sure a destination exists. Both ways take
 * their input from the wizard's members, which are set before anything else happens. A run that
 * stopped ends the import at once; otherwise a new Ledgerly that no load has placed is put in
 * place here, if the destination is still free.
 */
#include "ListingImport.h"

#include "frmCSVWizard.h"

#include "common/modCommon.h"

#include "platform/CommonDialog.h"
#include "platform/FailureReport.h"
#include "platform/Replacement.h"
#include "platform/VbError.h"

namespace {

bool RunWizard(frmCSVWizard& wizard, const ListingImport& import) {
    wizard.SourceFileDate = import.sourceFileDate;
    wizard.MapFile = import.mapFile;
    wizard.DestinationLedgerly = import.destination;
    wizard.SourceFile = import.source;
    wizard.DataFolder = import.dataFolder;
    wizard.dlgMaps->InitDir = import.dataFolder;

    if (wizard.ShowDetailedMapping) {
        // The user maps and loads; the wizard's activation reads the source.
        wizard.Show(vb::vbModal);
        return !wizard.LastLoadStopped();
    }

    wizard.InitDataGrid();
    wizard.ClearMasterMatrix();
    wizard.InitMasterFieldArray();
    wizard.LoadDestFields();
    // A source that cannot be read ends the run before any map or load step, whereas a failed map
    // below is only reported and the load still runs.
    try {
        wizard.ReadSource();
    } catch (const vb::VbError&) {
        wizard.ShowSourceNotRead();
        return false;
    }
    wizard.LoadSourceFields();
    try {
        wizard.LoadMapFile();
    } catch (const vb::VbError& error) {
        // A map that cannot be read maps nothing, as a cancelled choice does.
        frmCSVWizard::ShowFailure(error);
    }
    wizard.LoadMasterFieldArrayMap();
    wizard.LoadDB();
    return !wizard.LastLoadStopped();
}

} // namespace

bool RunListingImport(const ListingImport& import) {
    frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
    wizard.NewLedgerly = import.newLedgerly;
    // The wizard stays loaded: it must not keep the new file after the import.
    struct LetGo {
        frmCSVWizard& wizard;
        // The destructor covers every way out, including the early returns. It drops only the
        // wizard's reference; the import keeps its own, which the code below still uses.
        ~LetGo() { wizard.NewLedgerly.reset(); }
    } letGo{wizard};
    if (!RunWizard(wizard, import)) return false;
    const std::shared_ptr<vb::Replacement>& newLedgerly = import.newLedgerly;
    // Null means there is no new file to place, and Placed() means that it has already taken its
    // place, so neither case may reach PutInPlace.
    if (newLedgerly && !newLedgerly->Placed() && !FileExists(import.destination)) {
        try {
            newLedgerly->PutInPlace();
        } catch (const vb::VbError& error) {
            vb::ReportFailure(
                QStringLiteral("A new Ledgerly could not be made at '%1'").arg(import.destination),
                error);
            return false;
        }
    }
    return true;
}
