#pragma once
// The main window: the first window the program loads.

#include "platform/Form.h"

namespace vb {
class DataControl;
class ListBox;
struct ErrObject;
}

class frmMain : public vb::Form {
    Q_OBJECT
public:
    frmMain();

    // The open Ledgerly: the records the grid shows.
    vb::DataControl* adoLedgerly;
    // Hidden: every program name seen running, to know whether the appraisal program runs.
    vb::ListBox* lstProcesses;

    // ---- The listing table and its upgrade (frmMainSchema.cpp) ----

    // Adds the eight listing fields to the COMPS table of the file at path
    // (trimmed) when any is missing; a missing file is skipped, no message is
    // shown and nothing is converted. A file that cannot be opened raises.
    void InsertMissingCompsFields(const QString& path);
    // The check of every Ledgerly connected to a data control: selects all the
    // fields of TableName; a table without CENTRALKEY is refused and the
    // program ends; one without ORIGLISTPRICE gets the listing fields (with a
    // notice before and after) and its older fields converted. When the file
    // cannot be upgraded (read-only, locked) the user is told why and the
    // control is left unconnected: its connection string is empty.
    void Check4NewListingFieldsMain(vb::DataControl& control, const QString& path);
    // Connects the control to fileName in folder, then checks it as above.
    void Check4NewListingFields(vb::DataControl& control, const QString& folder,
                                const QString& fileName);
    // Converts the older-layout fields of every row of the control's record set.
    void PerformFieldConversions(vb::DataControl& control);
    // Splits "Springfield, IL 62701-3333" into city, state code and ZIP; parts
    // that cannot be told (a state that is no state code) come back empty.
    void GetFULLCityStateZIP(const QString& text, QString& city, QString& state, QString& zip);
    // The five-digit ZIP at the start of a text, or "".
    QString ReturnProperZip(const QString& text);

protected:
    void Form_Load() override;

private:
    // Adds the eight listing fields; answers the failure that kept one out, if any.
    vb::ErrObject AddNewListingFields(const QString& path);
};
