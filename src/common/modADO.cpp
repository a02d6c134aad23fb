/*
 * Connects data controls to Jet databases, builds their SELECT statements, and reads, writes and
 * tests fields of the current row. A control is given its connection string first, then its
 * statement, and Refresh comes last. Errors run through a trap: readers swallow them and give an
 * empty value, while most other functions hand them to the common reporter, some excusing a
 * missing current record. The setters fit the value to the field and assign it, without calling an
 * update themselves. Columns are added over a separate connection, and the last functions double
 * characters that are special in SQL text.
 */
#include "modADO.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "modDate.h"
#include "PerDateMemo.h"
#include "platform/Connection.h"
#include "platform/DataControl.h"
#include "platform/Recordset.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

#include <cmath>

namespace {

const QString& Provider() {
    static const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
    return text;
}

// The connection string of a data control.
QString ControlConnection(const QString& path) {
    // The ";" right after the path is where AdoGetDataSource stops reading, so the path must stay
    // directly before it. Share Deny None lets other users open the same database.
    return Provider() + path +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False;");
}

// The connection string of the column-adding statements: no share mode, no final ";".
QString ColumnConnection(const QString& path) {
    return Provider() + path + QStringLiteral(";Mode=ReadWrite;") +
           QStringLiteral("Persist Security Info=False");
}

vb::Date EmptyDate() {
    // Stands for "no date" when a field is null, blank or unreadable as a date. It differs from a
    // default vb::Date, which adogetfieldDate gives for other errors.
    return vb::Date::FromYMD(1900, 1, 1);
}

// A field's date as ConvDate reads its text, but keeping a time of day.
vb::Date DateOfText(const QString& fieldText) {
    const QString text = Trim(fieldText);
    return IsDate(text) ? vb::CDate(text) : EmptyDate();
}

vb::Date DateThroughText(const vb::Variant& stored) {
    // The memo is static, so it is shared by all controls and fields for the life of the program.
    // That rests on equal date serials giving equal text; the text is made and parsed only when
    // the memo calls the function.
    static PerDateMemo<vb::Date> readings;
    return readings.Get(stored.DateValue().Serial(), [&] { return DateOfText(stored.Text()); });
}

// The control's record set; one that is not open is an object not set (91).
vb::Recordset& OpenRecordset(vb::DataControl& control) {
    // Called inside trap.run, so that the raised error reaches the handler of the function that
    // wanted the field.
    if (!control.recordset().IsOpen()) vb::Raise(vb::ErrNo::ObjectNotSet);
    return control.recordset();
}

// "SELECT fields FROM table[ clause]", with fields and clause left as the caller sees them.
QString SelectStatement(const QString& table, QString& fields, QString& clause) {
    // Both strings are changed in the caller's variables. With table T, empty fields and the
    // clause "WHERE A=1", the caller gets back "*" and " WHERE A=1", and the statement is "SELECT
    // * FROM T WHERE A=1". Reusing the same clause variable adds one more leading blank each time,
    // which SQL ignores.
    fields = UTrim(fields);
    if (fields.isEmpty()) fields = QStringLiteral("*");
    if (!Trim(clause).isEmpty()) clause = QLatin1Char(' ') + clause;
    return QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table + clause;
}

// The errors that mean "no such field" to the existence tests.
vb::Trap::Handler FieldMissingIsFalse() {
    // Leaving on these three errors keeps the tests' starting result, false; any other error is a
    // real failure and goes to the reporter.
    return Reporter({{vb::ErrNo::ObjectNotSet, vb::Leave},
                     {vb::ErrNo::FieldNotFound, vb::Leave},
                     {vb::ErrNo::SqlUnknownName, vb::Leave}});
}

vb::Trap::Handler LeaveOnAnyError() {
    // Nothing is shown or logged here: the caller's result keeps whatever it held when the error
    // struck.
    return [](const vb::VbError&) { return vb::Leave; };
}

} // namespace

// ---- Connecting and selecting ----

void AdoConnect(vb::DataControl& control, QString& folder, const QString& fileName) {
    ErrContext = QStringLiteral("AdoConnect");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        // Only stores the string. The database is first used when a later Refresh, such as the one
        // in AdoSelect, runs the statement.
        trap.run(
            [&] { control.ConnectionString = ControlConnection(CkRSlash(folder) + fileName); });
    });
}

void AdoSelect(vb::DataControl& control, const QString& table, QString& fields, QString& clause) {
    ErrContext = QStringLiteral("AdoSelect");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] { control.RecordSource = SelectStatement(table, fields, clause); });
        // Refresh runs the stored statement, so RecordSource must be set before it.
        trap.run([&] { control.Refresh(); });
    });
}

void AdoConnectSelect(vb::DataControl& control, QString& folder, const QString& fileName,
                      const QString& table, QString& fields, QString& clause) {
    ErrContext = QStringLiteral("AdoConnectSelect");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        // Connection first, then statement, then Refresh: a Refresh any earlier would query the
        // old database or the old statement.
        trap.run(
            [&] { control.ConnectionString = ControlConnection(CkRSlash(folder) + fileName); });
        trap.run([&] { control.RecordSource = SelectStatement(table, fields, clause); });
        trap.run([&] { control.Refresh(); });
    });
}

QString AdoGetDataSource(const QString& connectionString) {
    const QString text = Trim(connectionString).toUpper();
    const QString key = QStringLiteral("DATA SOURCE=");
    const qsizetype at = text.indexOf(key);
    if (at < 0) return {};
    const qsizetype start = at + key.size();
    const qsizetype end = text.indexOf(QLatin1Char(';'), start);
    // A length of -1 takes the rest of the text when no ";" follows. "Data
    // Source=c:\a\b.mdb;Mode=Read" gives "C:\A\B.MDB". Unlike GetDataSource, this keeps a doubled
    // backslash.
    return text.mid(start, end < 0 ? -1 : end - start);
}

// ---- Reading the current row ----

QString adogetfield(vb::DataControl& control, const QString& fieldName) {
    ErrContext = QStringLiteral("adogetfield");
    QString result;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            // Null raises 94 here, which leaves "".
            const QString text = Trim(OpenRecordset(control).Fields(fieldName).Value().Text());
            // File numbers alone are also cut to their ten characters; other fields are returned
            // trimmed. No current row, a closed record set or an unknown field gives "" as well.
            result = UTrim(fieldName) == QLatin1String("FILENUMBER") ? MakeFilenumber(text) : text;
        });
    });
    return result;
}

vb::Date adogetfieldDate(vb::DataControl& control, const QString& fieldName) {
    ErrContext = QStringLiteral("adogetfieldDate");
    vb::Date result;
    const auto handler = [&](const vb::VbError& error) {
        // No row and null both mean "no date" and give 1/1/1900. Other failures, such as an
        // unknown field or a closed record set, give a default vb::Date, so a caller can tell the
        // two apart.
        const bool noValue = error.number() == vb::ErrNo::NoCurrentRecord ||
                             error.number() == vb::ErrNo::InvalidUseOfNull;
        result = noValue ? EmptyDate() : vb::Date();
        return vb::Leave;
    };
    vb::Trapped(handler, [&](vb::Trap& trap) {
        trap.run([&] {
            const vb::Variant value = OpenRecordset(control).Fields(fieldName).Value();
            // Null is tested before the type and the text, since reading a null as text raises an
            // error.
            if (value.IsNull()) {
                result = EmptyDate();
                return;
            }
            if (value.type() == vb::Variant::Type::Date) {
                result = DateThroughText(value);
                return;
            }
            // A date kept in a text column is parsed directly; the memo is keyed by date serial
            // and serves date columns only.
            result = DateOfText(value.Text());
        });
    });
    return result;
}

double adogetfieldDouble(vb::DataControl& control, const QString& fieldName) {
    ErrContext = QStringLiteral("adogetfieldDouble");
    double result = 0;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            const vb::Variant value = OpenRecordset(control).Fields(fieldName).Value();
            if (value.IsNull()) return;
            const double number = value.Number();
            // A whole number (as prices mostly are) is its own rounding.
            if (number == std::trunc(number) && std::fabs(number) < 1e15) {
                result = number;
                return;
            }
            // Fractions are rounded to a whole number through text: 12.6 becomes "13" and then 13.
            // Numbers of 1e15 and above also come this way. Null and errors leave 0.
            result = vb::CDbl(vb::FormatNumber(number, QStringLiteral("0")));
        });
    });
    return result;
}

int16_t AdoGetSize(vb::DataControl& control, const QString& fieldName) {
    ErrContext = QStringLiteral("AdoGetSize");
    int16_t result = 0;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            const int size = OpenRecordset(control).Fields(fieldName).DefinedSize();
            // A size above 32767 would not fit the 16-bit result, so it is raised as an overflow
            // instead of wrapping to a wrong number; the result stays 0.
            if (size > INT16_MAX) vb::Raise(vb::ErrNo::Overflow);
            result = static_cast<int16_t>(size);
        });
    });
    return result;
}

QString MakeFilenumber(const QString& text) {
    ErrContext = QStringLiteral("MakeFilenumber");
    QString result;
    // Trimmed again after the cut, because the tenth character may be a blank: "123456789 01" is
    // cut to "123456789 " and becomes "123456789".
    vb::Trapped(Reporter({{vb::ErrNo::NoCurrentRecord, vb::Skip}}),
                [&](vb::Trap& trap) { trap.run([&] { result = Trim(UTrim(text).left(10)); }); });
    return result;
}

// ---- Writing the current row ----

void AdoSetField(vb::DataControl& control, const QString& value, const QString& fieldName) {
    ErrContext = QStringLiteral("AdoSetField");
    vb::Trapped(Reporter({{vb::ErrNo::NoCurrentRecord, vb::Skip}}), [&](vb::Trap& trap) {
        trap.run([&] {
            // Cut to the column's size first, because the database refuses text longer than the
            // field. A missing current record is passed over without a report.
            const QString fitted = AdoTrim(control, value, fieldName);
            OpenRecordset(control).Fields(fieldName) = vb::Variant(fitted);
        });
    });
}

QString AdoTrim(vb::DataControl& control, const QString& value, const QString& fieldName) {
    ErrContext = QStringLiteral("AdoTrim");
    QString result;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            const int size = OpenRecordset(control).Fields(fieldName).DefinedSize();
            // The first trim keeps leading blanks from using up the size, and the second removes a
            // blank left at the cut: with size 5, "  AB C DE" becomes "AB C DE", then "AB C ",
            // then "AB C".
            result = Trim(Trim(value).left(size));
        });
    });
    return result;
}

void AdoSetFieldDouble(vb::DataControl& control, double number, const QString& fieldName) {
    ErrContext = QStringLiteral("AdoSetFieldDouble");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // Read back through 32-bit precision, as the program's number reader does.
            const double single = CDouble(vb::CStr(number));
            // The field is given the text of a whole number, so 12.6 is stored as "13", in step
            // with the rounding in adogetfieldDouble. A missing current record is not excused
            // here, unlike in AdoSetField.
            OpenRecordset(control).Fields(fieldName) =
                vb::Variant(vb::FormatNumber(single, QStringLiteral("0")));
        });
    });
}

void AdoSetFieldDate(vb::DataControl& control, const QString& dateText, const QString& fieldName) {
    ErrContext = QStringLiteral("AdoSetFieldDate");
    vb::Trapped(Reporter({{vb::ErrNo::NoCurrentRecord, vb::Leave}}), [&](vb::Trap& trap) {
        trap.run([&] {
            // ConvDate works on a copy, so the caller's text stays as it was.
            QString text = dateText;
            // Formatting to "mm/dd/yyyy" and reading that back keeps the day alone, so no time of
            // day reaches the field.
            const QString day = vb::FormatDate(ConvDate(text), QStringLiteral("mm/dd/yyyy"));
            OpenRecordset(control).Fields(fieldName) = vb::Variant(vb::CDate(day));
        });
    });
}

// ---- Fields and columns ----

bool AdoFieldexists(vb::DataControl& control, QString& fieldName) {
    ErrContext = QStringLiteral("AdoFieldexists");
    bool result = false;
    vb::Trapped(FieldMissingIsFalse(), [&](vb::Trap& trap) {
        trap.run([&] {
            fieldName = UTrim(fieldName);
            vb::Recordset& recordset = OpenRecordset(control);
            // With rows, reading the value is the test: an unknown field raises an error and the
            // result stays false. An empty record set has no row to read from, so the column names
            // are compared instead.
            if (recordset.RecordCount() != 0) {
                recordset.Fields(fieldName).Value();
                result = true;
            } else {
                result = AdoFieldexists2(control, fieldName);
            }
        });
    });
    return result;
}

bool AdoFieldexists2(vb::DataControl& control, QString& fieldName) {
    ErrContext = QStringLiteral("AdoFieldexists2");
    bool result = false;
    vb::Trapped(FieldMissingIsFalse(), [&](vb::Trap& trap) {
        trap.run([&] {
            fieldName = UTrim(fieldName);
            vb::Recordset& recordset = OpenRecordset(control);
            // Both sides go through UTrim, so the names are compared in the same form. The loop
            // needs no current row and stops at the first match.
            for (int i = 0; i < recordset.FieldCount() && !result; ++i)
                result = UTrim(recordset.Fields(i).Name()) == fieldName;
        });
    });
    return result;
}

bool AdodbFExists(vb::Recordset& recordset, QString& fieldName) {
    ErrContext = QStringLiteral("AdodbFExists");
    bool result = false;
    vb::Trapped(FieldMissingIsFalse(), [&](vb::Trap& trap) {
        trap.run([&] {
            fieldName = UTrim(fieldName);
            if (!recordset.IsOpen()) vb::Raise(vb::ErrNo::ObjectNotSet);
            // The lookup alone raises an error for an unknown name. No value is read, so this also
            // works on a record set without rows.
            recordset.Fields(fieldName);
            result = true;
        });
    });
    return result;
}

void ado::AdoAppendField(const QString& databasePath, QString& table, QString& field, QString& type,
                         const QString& defaultValue) {
    // Failures are silent and nothing is returned, so a caller who must know whether the column is
    // there has to test for it afterwards. The tidied table, field and type go back into the
    // caller's variables.
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            table = UTrim(table);
            field = UTrim(field);
            type = UTrim(type);
            vb::Connection connection;
            // The connection is local to this step and closes with it, whether or not the
            // statements succeed.
            connection.Open(ColumnConnection(databasePath));
            AdoAppendField(*connection.database(), table, field, type, defaultValue);
        });
    });
}

void ado::AdoAppendField(vb::Database& database, const QString& table, const QString& field,
                         const QString& type, const QString& defaultValue) {
    // No trap here: errors pass to the caller, and a failure skips the default below. The three
    // values are filled in by one arg call, so a "%1" inside a name is not replaced in its turn.
    database.Execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, field, type));
    if (!defaultValue.isEmpty())
        database.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                             .arg(table, field, defaultValue));
}

void modADODB::AdoAppendField(vb::Recordset& recordset, const QString& databasePath,
                              const QString& table, const QString& field, const QString& type,
                              const QString& defaultValue) {
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            vb::Connection connection;
            connection.Open(ColumnConnection(Trim(databasePath)));
            // The column must exist before its default can be set, so this statement runs first.
            // If the second one fails, the new column stays, without a default. The caller's
            // record set is used to run both, so any rows it held are given up.
            recordset.Open(connection.database(), QStringLiteral("ALTER TABLE ") + table +
                                                      QStringLiteral(" ADD ") + field +
                                                      QLatin1Char(' ') + type);
            // Always set, so that an empty default is refused by the database.
            recordset.Open(connection.database(), QStringLiteral("ALTER TABLE ") + table +
                                                      QStringLiteral(" ALTER COLUMN ") + field +
                                                      QStringLiteral(" SET DEFAULT ") +
                                                      defaultValue);
        });
    });
}

// ---- SQL text ----

bool DoIllegalSqlCharsExist(const QString& text) {
    ErrContext = QStringLiteral("DoIllegalSqlCharsExist");
    bool result = false;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        // An apostrophe ends a quoted SQL text, and "*" is Jet's wildcard in LIKE.
        trap.run(
            [&] { result = text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('*')); });
    });
    return result;
}

QString DoubleUp(const QString& text, const QString& character) {
    ErrContext = QStringLiteral("DoubleUp");
    QString result;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        // Each occurrence is replaced by two: "IT'S" with "'" gives "IT''S".
        trap.run([&] { result = ReplaceChar(text, character, character + character); });
    });
    return result;
}

QString SqlDoubleUp(const QString& text) {
    ErrContext = QStringLiteral("SqlDoubleUp");
    QString result = text;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // Most text holds neither character and is returned as it came.
            if (!DoIllegalSqlCharsExist(text)) return;
            // Apply this once to raw text: "A'B*" becomes "A''B**", and a second pass would double
            // the added characters again.
            result = DoubleUp(text, QStringLiteral("'"));
            result = DoubleUp(result, QStringLiteral("*"));
        });
    });
    return result;
}
