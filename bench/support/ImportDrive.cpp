/*
 * Sets up a temporary folder as drive C for import runs and hands out its paths in Windows form.
 */
#include "ImportDrive.h"

#include "LargeLedgerly.h"
#include "platform/WinPath.h"

#include <QDir>

namespace tarnwick::bench {

ImportDrive::ImportDrive() {
    qputenv("TARNWICK_DRIVE_C", drive.path().toUtf8());
    QDir(drive.path()).mkpath(QStringLiteral("MLS"));
    QDir(drive.path()).mkpath(QStringLiteral("KVT/DATA"));
}

QString ImportDrive::DataFolder() const {
    return vb::ToWindows(Host(QStringLiteral("KVT/DATA")));
}

QString ImportDrive::NewLedgerly(int iteration) const {
    // Repeating an iteration number replaces that number's earlier file.
    return NewEmptyLedgerly(Host(QStringLiteral("KVT/DATA/IMPORT%1.MDB").arg(iteration)));
}

} // namespace tarnwick::bench
