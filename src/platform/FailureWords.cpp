#include "FailureWords.h"

#include "VbError.h"

#include <QRegularExpression>

namespace vb {

namespace {

bool IsKey(const QString& field) {
    return field.compare(QLatin1String("CENTRALKEY"), Qt::CaseInsensitive) == 0;
}

// The name SQLite's words give after a lead-in ("no such table: COMPS",
// "UNIQUE constraint failed: COMPS.CENTRALKEY"), without its table.
QString NameAfter(const QString& description, const QString& leadIn) {
    const QRegularExpression name(QRegularExpression::escape(leadIn) +
                                  QStringLiteral("\\s*([\\w.]+)"));
    return name.match(description).captured(1).section(QLatin1Char('.'), -1);
}

} // namespace

QString FailureInWords(const VbError& error) {
    const QString& description = error.description();
    switch (error.number()) {
    case ErrNo::DiskFull:
        return QStringLiteral("the disk is full");
    case ErrNo::DeviceIO:
        return QStringLiteral("the disk could not be read or written (an input/output error)");
    case ErrNo::DatabaseLocked:
        return QStringLiteral("another program is writing to it (the file is locked)");
    case ErrNo::FileInUse:
        return QStringLiteral("another program is using it");
    case ErrNo::PermissionDenied:
        // A file that is not replaced while a connection holds it.
        if (description.endsWith(QLatin1String("is in use by another program.")))
            return QStringLiteral("another program is using it");
        if (description.endsWith(QLatin1String("is open.")))
            return QStringLiteral("Tarnwick has it open");
        return QStringLiteral("permission to write it is denied");
    default:
        break;
    }
    if (description.startsWith(QLatin1String("Could not find file")))
        return QStringLiteral("the file does not exist");
    if (description.startsWith(QLatin1String("Unrecognized database format")))
        return QStringLiteral("it is not a Ledgerly, or it is damaged");
    if (description.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
        return QStringLiteral("it is read-only");

    // A value or a record the table refused.
    static const QString valueRefused = QStringLiteral("The value cannot be stored:");
    if (description.startsWith(valueRefused)) {
        QString why = description.mid(valueRefused.size()).trimmed();
        if (why.endsWith(QLatin1Char('.'))) why.chop(1);
        return why;
    }
    if (description.contains(QLatin1String("UNIQUE constraint failed"))) {
        const QString field = NameAfter(description, QStringLiteral("constraint failed:"));
        return QStringLiteral("another record already has the same ") +
               (IsKey(field) ? QStringLiteral("address") : field);
    }
    if (description.contains(QLatin1String("NOT NULL constraint failed"))) {
        const QString field = NameAfter(description, QStringLiteral("constraint failed:"));
        return (IsKey(field) ? QStringLiteral("the address") : field) +
               QStringLiteral(" is missing, and the Ledgerly needs it");
    }
    if (description.contains(QLatin1String("constraint failed")))
        return QStringLiteral("the record breaks a rule of the table");
    if (description.contains(QLatin1String("no such table:")))
        return QStringLiteral("it has no table ") +
               NameAfter(description, QStringLiteral("no such table:"));
    return description;
}

} // namespace vb
