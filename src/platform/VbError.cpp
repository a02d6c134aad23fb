/*
 * Builds, throws and records numbered errors. Raise throws a VbError, whose constructor fills in a
 * missing description and source; ErrObject copies a caught error into the record that Err returns
 * and can throw it again from there.
 */
#include "VbError.h"

#include <QCoreApplication>
#include <QHash>

namespace vb {

// The table is built on the first call. A number it does not hold gets the general text at the
// end, so the result is never empty.
QString ErrorDescription(long number) {
    static const QHash<long, const char*> texts = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {282, "No foreign application responded to a DDE initiate"},
        {285, "Foreign application won't perform DDE method or operation"},
        {286, "Timeout occurred while waiting for DDE response"},
        {380, "Invalid property value"},
        {381, "Invalid property array index"},
        {438, "Object doesn't support this property or method"},
        {457, "This key is already associated with an element of this collection"},
        {482, "Printer error"},
        {3021, "Either BOF or EOF is True, or the current record has been deleted. "
               "Requested operation requires a current record"},
        {3045, "Could not use the file; file already in use"},
        {3218, "Could not update; currently locked"},
        {3265, "Item cannot be found in the collection corresponding to the requested name "
               "or ordinal"},
        {32755, "Cancel was selected"},
        {-2147217904, "No value given for one or more required parameters"},
        {-2147217887, "Multiple-step operation generated errors. Check each status value"},
        {-2147467259, "Unspecified error"},
    };
    if (auto it = texts.constFind(number); it != texts.constEnd())
        return QString::fromLatin1(it.value());
    return QStringLiteral("Application-defined or object-defined error");
}

// Members are initialised in the order the class declares them, not the order written here. what_
// is built from number_ and description_, so it must stay declared after both. VbError(53) gives
// "Error 53: File not found".
VbError::VbError(long number, QString description, QString source)
    : number_(number),
      description_(description.isEmpty() ? ErrorDescription(number) : std::move(description)),
      source_(source.isEmpty() ? QCoreApplication::applicationName() : std::move(source)),
      what_(QStringLiteral("Error %1: %2").arg(number_).arg(description_).toStdString()) {}

void Raise(long number, const QString& description, const QString& source) {
    throw VbError(number, description, source);
}

// Copies the values, so the record outlasts the exception it came from.
void ErrObject::Set(const VbError& e) {
    Number = e.number();
    Description = e.description();
    Source = e.source();
}

// Throws a new VbError from the record; an empty Description or Source is filled in again by the
// constructor.
void ErrObject::Raise() const {
    throw VbError(Number, Description, Source);
}

// One object for the whole process, created on first use; callers get a reference and change the
// shared record directly.
ErrObject& Err() {
    static ErrObject current;
    return current;
}

} // namespace vb
