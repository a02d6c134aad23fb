// frmMain: the listing table of a Ledgerly, the upgrade that adds the eight
// listing fields to older files, and the conversion of the older fields.

#include "frmMain.h"

#include "common/ErrReport.h"
#include "common/modADO.h"
#include "common/modCommon.h"
#include "common/modDate.h"
#include "Globals.h"
#include "platform/Connection.h"
#include "platform/Database.h"
#include "platform/DataControl.h"
#include "platform/FailureReport.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

#include <optional>
#include <QStringList>

namespace {

struct ListingField {
    const char* name;
    const char* type;
    const char* defaultValue;
};

// The eight fields of the current layout, in the order they are added.
constexpr ListingField NewListingFields[] = {
    {"ORIGLISTPRICE", "DOUBLE", "0"},       {"ORIGLISTDATE", "DATE", "01/01/1900"},
    {"LISTINGDOM", "CHAR(4)", ""},          {"SELECTED", "CHAR(1)", "3"},
    {"LASTLISTPRICE", "DOUBLE", "0"},       {"LASTLISTDATE", "DATE", "01/01/1900"},
    {"CONTRACTDATE", "DATE", "01/01/1900"}, {"LISTCANCELDATE", "DATE", "01/01/1900"},
};

QString UpgradeConnection(const QString& path) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Mode=ReadWrite;") + QStringLiteral("Persist Security Info=False");
}

void SelectAllFields(vb::DataControl& control) {
    QString fields = QStringLiteral("*");
    QString clause;
    AdoSelect(control, TableName, fields, clause);
}

bool HasField(vb::DataControl& control, const char* name) {
    QString field = QString::fromLatin1(name);
    return AdoFieldexists(control, field);
}

// Whether the table holds every listing field, each with its default for new rows.
bool ListingFieldsComplete(vb::Database& database, const QString& table) {
    for (const ListingField& field : NewListingFields) {
        const QString name = QString::fromLatin1(field.name);
        bool found = false;
        database.TypeOf(table, name, &found);
        if (!found) return false;
        if (*field.defaultValue &&
            !database.HasDefault(table, name, QString::fromLatin1(field.defaultValue)))
            return false;
    }
    return true;
}

// A state part that is no state code counts as none.
QString StatePart(const QString& text) {
    const QString state = Trim(text).remove(QLatin1Char('.'));
    return IsStateCode(state) ? state : QString();
}

// A file whose listing table has no key is no Ledgerly: it is refused, as a
// wrong pick in a file dialog, and left as it was.
void ShowKeyFieldRefusal(const QString& path) {
    vb::MsgBox(QStringLiteral("'") + path +
                   QStringLiteral("' cannot be used: it is not a Ledgerly, because its listing "
                                  "table has no address field 'CentralKey'.  The file was left "
                                  "as it was."),
               vb::vbOKOnly | vb::vbExclamation);
}

} // namespace

void frmMain::UpgradeListingTable(const QString& path, bool convertOlderFields) {
    vb::Connection connection;
    connection.Open(UpgradeConnection(path));
    vb::Database& database = *connection.database();
    const QString table = TableName;

    // Columns, defaults and conversions are stored together or not at all, so
    // that an upgrade cut short (by a lock, a full disk) leaves the file as it
    // was and the next opening upgrades it afresh.
    vb::Transaction upgrade(database);
    for (const ListingField& listing : NewListingFields) {
        const QString field = QString::fromLatin1(listing.name);
        const QString defaultValue = QString::fromLatin1(listing.defaultValue);
        bool found = false;
        database.TypeOf(table, field, &found);
        if (!found)
            ado::AdoAppendField(database, table, field, QString::fromLatin1(listing.type),
                                defaultValue);
        else if (!defaultValue.isEmpty() && !database.HasDefault(table, field, defaultValue))
            // Added by an earlier upgrade that was cut short before its default.
            database.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                                 .arg(table, field, defaultValue));
    }
    if (!ListingFieldsComplete(database, table))
        vb::Raise(vb::ErrNo::MultipleStepFailed,
                  QStringLiteral("the new fields or their defaults were not taken"));
    if (convertOlderFields) {
        vb::DataControl rows(nullptr, QStringLiteral("adoUpgrade"));
        rows.recordset().Open(connection.database(), QStringLiteral("SELECT * FROM ") + table);
        PerformFieldConversions(rows);
        rows.recordset().Close();
    }
    upgrade.Commit();
}

void frmMain::InsertMissingCompsFields(const QString& path) {
    const QString file = Trim(path);
    if (!FileExists(file)) return;

    bool missing = false;
    {
        vb::Connection connection;
        connection.Open(UpgradeConnection(file));
        vb::Recordset listing;
        listing.Open(connection.database(), QStringLiteral("SELECT * FROM COMPS"));
        for (const ListingField& field : NewListingFields) {
            QString name = QString::fromLatin1(field.name);
            if (!AdodbFExists(listing, name)) missing = true;
        }
    } // closed before the columns are added
    if (!missing) return;
    try {
        UpgradeListingTable(file, false);
    } catch (const vb::VbError&) {
        // Not upgraded now, so left as it was: the next start tries again, and
        // every Ledgerly is checked again when it is connected.
    }
}

void frmMain::Check4NewListingFieldsMain(vb::DataControl& control, const QString& path) {
    ErrContext = QStringLiteral("Check4NewListingFieldsMain");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] { SelectAllFields(control); });

        bool hasKey = false;
        trap.run([&] { hasKey = HasField(control, "CENTRALKEY"); });
        if (!hasKey) {
            // Named as the user reads it, without a doubled backslash after the drive.
            trap.run([&] { ShowKeyFieldRefusal(vb::DataSourceOf(control.ConnectionString)); });
            control.ConnectionString.clear();
            control.recordset().Close();
            return;
        }

        // Any field of the eight missing (an upgrade another program cut short
        // included) brings the upgrade, which adds the missing ones.
        bool hasListingFields = true;
        trap.run([&] {
            for (const ListingField& field : NewListingFields)
                if (!HasField(control, field.name)) hasListingFields = false;
        });
        if (hasListingFields) return;

        trap.run([&] {
            vb::MsgBox(QStringLiteral(
                "New Listing Fields will be added to your database for compatibility."));
        });
        std::optional<vb::VbError> failure;
        try {
            UpgradeListingTable(path, true);
        } catch (const vb::VbError& error) {
            failure = error;
        }
        if (failure) {
            // The file was left as it was and is not worked with: the user is told why.
            trap.run([&] {
                vb::ReportFailure(
                    QStringLiteral("The New Listing Fields could not be added to '%1'").arg(path),
                    *failure,
                    QStringLiteral("The database was left as it was and was not opened."));
            });
            control.ConnectionString.clear();
            control.recordset().Close();
            return;
        }
        trap.run([&] { SelectAllFields(control); });
        trap.run(
            [&] { vb::MsgBox(QStringLiteral("The New Listing Fields were added successfully.")); });
    });
}

bool frmMain::RefuseWithoutKeyField(const QString& path) {
    try {
        vb::Connection connection;
        connection.Open(UpgradeConnection(path));
        const QStringList fields = connection.database()->ColumnsOf(TableName);
        // No listing table at all: the connection tells what is wrong.
        if (fields.isEmpty() || fields.contains(QStringLiteral("CENTRALKEY"), Qt::CaseInsensitive))
            return false;
    } catch (const vb::VbError&) {
        return false; // not readable: the connection reports why
    }
    ShowKeyFieldRefusal(path);
    return true;
}

void frmMain::Check4NewListingFields(vb::DataControl& control, const QString& folder,
                                     const QString& fileName) {
    QString connectedFolder = folder;
    AdoConnect(control, connectedFolder, fileName);
    Check4NewListingFieldsMain(control, CkRSlash(connectedFolder) + fileName);
}

void frmMain::PerformFieldConversions(vb::DataControl& control) {
    vb::Recordset& rows = control.recordset();
    if (rows.RecordCount() == 0) return;
    const QString emptyDate = QStringLiteral("01/01/1900");

    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        // The neighbourhood text names the second address line, city, state and ZIP.
        const QString neighbourhood = adogetfield(control, QStringLiteral("NEIGHBORHD"));
        if (!Trim(neighbourhood).isEmpty()) {
            if (Trim(adogetfield(control, QStringLiteral("ADDRESS2"))).isEmpty())
                AdoSetField(control, neighbourhood, QStringLiteral("ADDRESS2"));
            QString city, state, zip;
            GetFULLCityStateZIP(neighbourhood, city, state, zip);
            const std::pair<const char*, QString> parts[] = {
                {"CITY", city}, {"ST", state}, {"ZIP", zip}};
            for (const auto& [field, part] : parts)
                if (Trim(adogetfield(control, QString::fromLatin1(field))).isEmpty())
                    AdoSetField(control, part, QString::fromLatin1(field));
            if (!state.isEmpty()) AdoSetField(control, QString(), QStringLiteral("NEIGHBORHD"));
        }

        // Original list price.
        const QString originalPrice = adogetfield(control, QStringLiteral("OTHERAREA1"));
        if (!Trim(originalPrice).isEmpty() &&
            adogetfieldDouble(control, QStringLiteral("ORIGLISTPRICE")) == 0)
            AdoSetFieldDouble(control, CDouble(originalPrice), QStringLiteral("ORIGLISTPRICE"));

        // The contract date becomes the last listing date.
        QString contract = FixDateYear(adogetfield(control, QStringLiteral("CONTRKDATE")));
        if (contract.isEmpty() || !IsDate(contract)) contract = emptyDate;
        const vb::Date lastListed = adogetfieldDate(control, QStringLiteral("LASTLISTDATE"));
        if (IsDayZero(vb::FormatDate(lastListed, QStringLiteral("mm/dd/yyyy"))))
            AdoSetFieldDate(control, contract, QStringLiteral("LASTLISTDATE"));

        // Last list price.
        const QString lastPrice = adogetfield(control, QStringLiteral("ERCFINAL"));
        if (!Trim(lastPrice).isEmpty() &&
            adogetfieldDouble(control, QStringLiteral("LASTLISTPRICE")) == 0)
            AdoSetFieldDouble(control, CDouble(lastPrice), QStringLiteral("LASTLISTPRICE"));

        // Original list date, whatever the field held before.
        const QString originalDate = adogetfield(control, QStringLiteral("OTHERAREA2"));
        if (!Trim(originalDate).isEmpty() && IsDate(originalDate))
            AdoSetFieldDate(control, FixDateYear(originalDate), QStringLiteral("ORIGLISTDATE"));

        rows.Update();
    }
}

void frmMain::GetFULLCityStateZIP(const QString& text, QString& city, QString& state,
                                  QString& zip) {
    city.clear();
    state.clear();
    zip.clear();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) return;
    city = Trim(text.left(comma));
    const QString rest = Trim(text.mid(comma + 1));

    if (const qsizetype second = rest.indexOf(QLatin1Char(',')); second >= 0) {
        state = StatePart(rest.left(second));
        zip = ReturnProperZip(UTrim(rest.mid(second + 1)));
    } else if (const qsizetype blank = rest.indexOf(QLatin1Char(' ')); blank >= 0) {
        state = StatePart(rest.left(blank));
        zip = ReturnProperZip(UTrim(rest.mid(blank + 1)));
    } else {
        const QString compact = QString(rest).remove(QLatin1Char('.'));
        if (compact.size() == 2)
            state = StatePart(compact);
        else if (compact.size() == 5 || compact.contains(QLatin1Char('-')))
            zip = ReturnProperZip(compact);
    }
}

QString frmMain::ReturnProperZip(const QString& text) {
    if (text.size() < 5) return {};
    const double value = vb::Val(text.left(5));
    if (value == 0) return {};
    return PadLeft(vb::CStr(value), 5, QStringLiteral("0"));
}
