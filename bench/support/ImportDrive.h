#pragma once
// A drive for an unattended import, made once per run: MLS\ takes the
// export, KVT\DATA\ the new Ledgerlys; TARNWICK_DRIVE_C points at it.

#include <QString>
#include <QTemporaryDir>

namespace tarnwick::bench {

struct ImportDrive {
    QTemporaryDir drive;

    ImportDrive();
    // A host path in the drive ("MLS/EXPORT.CSV").
    QString Host(const QString& relative) const { return drive.filePath(relative); }
    // The data folder, in Windows form.
    QString DataFolder() const;
    // A new, empty Ledgerly in the data folder; its Windows-form path.
    QString NewLedgerly(int iteration) const;
};

} // namespace tarnwick::bench
