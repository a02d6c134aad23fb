#pragma once
// The data-control and SQL helpers: point a data control at a Ledgerly and
// give it a SELECT, read and write fields of its current row with the
// program's empty values (a Null text reads "", a number 0, a date
// 01/01/1900), test whether a field exists, add columns to a table, and
// prepare key texts for search criteria.
//
// Every helper follows the error convention (ErrReport.h) under its own name,
// except the two AdoAppendField, which end quietly on any error. A data
// control whose record set is not open counts as an object not set (91).
// A helper that takes a QString& leaves the caller's variable as it says.

#include "platform/Variant.h"

#include <cstdint>
#include <QString>

namespace vb {
class Database;
class DataControl;
class Recordset;
} // namespace vb

// ---- Connecting and selecting ----

// Sets the control's connection string to the Ledgerly fileName in folder
// (which gets its trailing "\" through CkRSlash); opens nothing.
void AdoConnect(vb::DataControl& control, QString& folder, const QString& fileName);
// Sets the record source "SELECT fields FROM table[ clause]" and refreshes the
// control. fields becomes its UTrim ("*" when blank); a clause that is not
// blank gets a blank in front.
void AdoSelect(vb::DataControl& control, const QString& table, QString& fields, QString& clause);
// AdoConnect and AdoSelect in one, with one refresh.
void AdoConnectSelect(vb::DataControl& control, QString& folder, const QString& fileName,
                      const QString& table, QString& fields, QString& clause);
// The text after "DATA SOURCE=" up to the next ";" of the trimmed, upper-cased string.
QString AdoGetDataSource(const QString& connectionString);

// ---- Reading the current row ----

// The value as trimmed text ("FILENUMBER" through MakeFilenumber); "" for Null,
// no current row or any other error.
QString adogetfield(vb::DataControl& control, const QString& fieldName);
// The value as a date, a time of day kept; 01/01/1900 for Null, a text that is
// no date and no current row; day 0 (12/30/1899) for any other error.
vb::Date adogetfieldDate(vb::DataControl& control, const QString& fieldName);
// The value rounded to a whole number, halves away from zero; 0 for Null and any error.
double adogetfieldDouble(vb::DataControl& control, const QString& fieldName);
// The field's defined size; overflow (6) above 32,767 (a memo).
int16_t AdoGetSize(vb::DataControl& control, const QString& fieldName);
// The first 10 characters of the text's UTrim, trimmed again.
QString MakeFilenumber(const QString& text);

// ---- Writing the current row (the caller saves the row) ----

// Stores AdoTrim of the value; without a current row nothing is stored.
void AdoSetField(vb::DataControl& control, const QString& value, const QString& fieldName);
// The value trimmed, cut to the field's defined size, trimmed again.
QString AdoTrim(vb::DataControl& control, const QString& value, const QString& fieldName);
// Stores the number through 32-bit precision as a whole number (249999.6 stores 250000).
void AdoSetFieldDouble(vb::DataControl& control, double number, const QString& fieldName);
// Stores the text's date (01/01/1900 when it is not a date) as a date value;
// without a current row nothing is stored.
void AdoSetFieldDate(vb::DataControl& control, const QString& dateText, const QString& fieldName);

// ---- Fields and columns ----

// Whether the control's record set has the field (fieldName becomes its UTrim):
// a filled record set reads the field in the current row, an empty one asks AdoFieldexists2.
bool AdoFieldexists(vb::DataControl& control, QString& fieldName);
// Whether one of the record set's field names, as its UTrim, equals fieldName's UTrim.
bool AdoFieldexists2(vb::DataControl& control, QString& fieldName);
// Whether the open record set has the field (fieldName becomes its UTrim).
bool AdodbFExists(vb::Recordset& recordset, QString& fieldName);

namespace ado {
// Adds a column to a table of the database at path, on a record set of its
// own: "ALTER TABLE table ADD field type", then, when the default is not
// empty, "ALTER TABLE table ALTER COLUMN field SET DEFAULT default". table,
// field and type become their UTrim. Any error (the column exists, the file
// is locked or read-only) ends it quietly; what was done stays.
void AdoAppendField(const QString& databasePath, QString& table, QString& field, QString& type,
                    const QString& defaultValue);
// The same two statements on an open database, with the names as given; an
// error is raised to the caller (whose transaction may undo both).
void AdoAppendField(vb::Database& database, const QString& table, const QString& field,
                    const QString& type, const QString& defaultValue);
} // namespace ado

namespace modADODB {
// Adds a column through the caller's record set, with the names as given, and
// always sets the default, so an empty one makes the database refuse the
// second statement. Any error ends it quietly.
void AdoAppendField(vb::Recordset& recordset, const QString& databasePath, const QString& table,
                    const QString& field, const QString& type, const QString& defaultValue);
} // namespace modADODB

// ---- SQL text ----

// Whether the text holds "'" or "*".
bool DoIllegalSqlCharsExist(const QString& text);
// Every occurrence of the character doubled (through ReplaceChar).
QString DoubleUp(const QString& text, const QString& character);
// Every "'" doubled, then every "*", when either occurs; else the text unchanged.
// "CENTRALKEY='" + SqlDoubleUp(key) + "'" finds the key through Find.
QString SqlDoubleUp(const QString& text);
