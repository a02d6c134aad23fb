#include "DriveListBox.h"

#include "Drives.h"
#include "VbError.h"
#include "WinPath.h"

#include <algorithm>
#include <QAbstractItemView>

namespace vb {

namespace {
QString EntryText(const QString& drive) {
    return drive.toLower() + QStringLiteral(" [") + DriveLabel(drive) + QLatin1Char(']');
}
} // namespace

DriveListBox::DriveListBox(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    setEditable(false);
    Refresh();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::Change);
}

void DriveListBox::setDrive(const QString& drive) {
    const QString known = DriveOf(drive);
    if (known.isEmpty() || !DriveAvailable(known)) Raise(ErrNo::DeviceUnavailable);
    setCurrentIndex(static_cast<int>(KnownDrives().indexOf(known)));
}

void DriveListBox::Refresh() {
    const QSignalBlocker quiet(this);
    const QStringList drives = KnownDrives();
    const int chosen = currentIndex();
    for (int i = 0; i < drives.size(); ++i) {
        if (i < count())
            setItemText(i, EntryText(drives[i]));
        else
            addItem(EntryText(drives[i]));
    }
    // A new list starts on the drive of the current folder.
    setCurrentIndex(chosen >= 0 ? chosen
                                : std::max(0, static_cast<int>(drives.indexOf(CurrentDrive()))));
}

void DriveListBox::showPopup() {
    // The drive folder may have been set up or moved since the list was filled.
    Refresh();
    // The list is narrower than its entries' labels: the drop-down shows them whole.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth());
    QComboBox::showPopup();
}

} // namespace vb
