#include "ListingImport.h"

#include "frmCSVWizard.h"

#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

bool RunListingImport(const ListingImport& import) {
    frmCSVWizard& wizard = vb::Forms::Get<frmCSVWizard>();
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
        vb::MsgBox(error.description(), vb::vbOKOnly | vb::vbExclamation);
    }
    wizard.LoadMasterFieldArrayMap();
    wizard.LoadDB();
    return !wizard.LastLoadStopped();
}
