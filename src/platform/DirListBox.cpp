/*
 * Shows a folder as a tree: its chain of parents from the drive's root, then its direct
 * subfolders. FolderOf turns a given path into the spelling kept in path_, and Fill rebuilds the
 * items, chain_ and subfolders_ from it. Clicking only selects; a double click or Enter goes
 * through Open to setPath, which emits Change when the folder differs. lastOnDrive_ remembers the
 * last folder shown on each drive, for paths that name just a drive.
 */
#include "DirListBox.h"

#include "Drives.h"
#include "Runtime.h"
#include "VbError.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

namespace vb {

namespace {

constexpr int EntryNumberRole = Qt::UserRole;
constexpr int EntryPathRole = Qt::UserRole + 1;

// "C:", "c:" or a drive list's entry "c: [drive_c]": a drive without a folder.
bool NamesDriveOnly(const QString& text) {
    static const QRegularExpression driveOnly(QStringLiteral("^[A-Za-z]:\\s*(\\[.*\\])?$"));
    return driveOnly.match(text).hasMatch();
}

// A drive's root already ends in a backslash: "C:\" and "DATA" give "C:\DATA", not "C:\\DATA".
QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('\\')) ? folder + name : folder + QLatin1Char('\\') + name;
}

} // namespace

DirListBox::DirListBox(QWidget* parent, const QString& name) : QTreeWidget(parent) {
    setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(12);
    connect(this, &QTreeWidget::itemClicked, this, &DirListBox::Click);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &DirListBox::Open);
    try {
        path_ = FolderOf(QDir::currentPath());
    } catch (const VbError&) {
        path_.clear(); // a current folder on no drive of the layer: the list starts empty
    }
    if (!path_.isEmpty()) lastOnDrive_.insert(path_.left(2), path_);
    Fill();
}

// Returns an existing folder as drive, backslash and names, or raises; it changes no member, so
// callers can rely on their state after a failure.
QString DirListBox::FolderOf(const QString& path) const {
    QString text = path.trimmed();
    if (NamesDriveOnly(text)) {
        const QString drive = DriveOf(text);
        if (drive.isEmpty() || !DriveAvailable(drive)) Raise(ErrNo::DeviceUnavailable);
        // After "C:\DATA" was shown, "c:" leads back there. On a drive not visited yet it means
        // the process's current folder if that is the current drive, else the root.
        text = lastOnDrive_.value(drive);
        if (text.isEmpty())
            text = drive == CurrentDrive() ? ToWindows(QDir::currentPath())
                                           : drive + QLatin1Char('\\');
        // A folder that has gone since gives way to the drive's root.
        if (!QFileInfo(ToHost(text)).isDir()) text = drive + QLatin1Char('\\');
    }

    const QString windows = ToWindows(text);
    const QString drive = DriveOf(windows.left(2));
    if (drive.isEmpty() || !DriveAvailable(drive)) Raise(ErrNo::DeviceUnavailable);
    const QString host = ToHost(windows);
    if (!QFileInfo(host).isDir()) Raise(ErrNo::PathNotFound);

    // The names as the disk spells them: ToHost matched them without regard to case.
    const QString root = ToHost(drive + QLatin1Char('\\'));
    // If the root is "/d/drive_c" and the folder "/d/drive_c/Data/In", the rest splits into "Data"
    // and "In". Skipping empty parts makes a slash at the cut harmless, and the root itself gives
    // no names.
    const QStringList names = host.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return drive + QLatin1Char('\\') + names.join(QLatin1Char('\\'));
}

void DirListBox::setPath(const QString& path) {
    // Raises before anything is changed, so a bad path leaves the list as it was.
    const QString folder = FolderOf(path);
    const bool changed = folder != path_;
    path_ = folder;
    lastOnDrive_.insert(folder.left(2), folder);
    Fill();
    // Emitted last, so handlers already see the new path and entries. Setting the same folder
    // again rereads the disk without a Change.
    if (changed) emit Change();
}

void DirListBox::Refresh() {
    Fill();
}

void DirListBox::Fill() {
    clear();
    chain_.clear();
    subfolders_.clear();
    if (path_.isEmpty()) return;

    // For "C:\A\B", mid(3) leaves "A\B", and chain_ becomes "C:\", "C:\A", "C:\A\B".
    const QStringList names = path_.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    chain_ << path_.left(3);
    for (const QString& name : names)
        chain_ << Join(chain_.last(), name);

    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    for (int i = 0; i < chain_.size(); ++i) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, i == 0 ? chain_[i] : names[i - 1]);
        item->setIcon(0, openFolder);
        // Chain entries count up to -1, the folder itself: a chain of three gets -3, -2, -1.
        // Subfolders follow from 0, so the numbers run on without a gap.
        item->setData(0, EntryNumberRole, i - static_cast<int>(chain_.size()));
        item->setData(0, EntryPathRole, chain_[i]);
        parent = item;
    }

    // Hidden folders (dot folders on this host) are not listed, as on the platform.
    const QStringList subfolders =
        QDir(ToHost(path_))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (int i = 0; i < subfolders.size(); ++i) {
        subfolders_ << Join(path_, subfolders[i]);
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, subfolders[i]);
        item->setIcon(0, closedFolder);
        item->setData(0, EntryNumberRole, i);
        item->setData(0, EntryPathRole, subfolders_.last());
    }
    expandAll();
    // After the chain loop `parent` is the shown folder's own item, so it holds the subfolders and
    // becomes the selection.
    setCurrentItem(parent);
}

// With a chain of three, -1 reads chain_[2] and -3 the root. An index outside the list gives an
// empty text rather than an error.
QString DirListBox::List(int index) const {
    if (index >= 0) return subfolders_.value(index);
    return chain_.value(chain_.size() + index);
}

int DirListBox::ListIndex() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, EntryNumberRole).toInt() : -1;
}

// Only moves the selection; the folder is not opened and Change is not emitted.
void DirListBox::setListIndex(int index) {
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if ((*it)->data(0, EntryNumberRole).toInt() == index) {
            setCurrentItem(*it);
            return;
        }
    }
    Raise(ErrNo::InvalidPropertyValue);
}

void DirListBox::Open(QTreeWidgetItem* item) {
    if (!item) return;
    // The path is copied out first because setPath refills the tree, which deletes `item`.
    const QString folder = item->data(0, EntryPathRole).toString();
    // A folder removed since the list was read: the error is shown and the list read again.
    Dispatch([&] {
        try {
            setPath(folder);
        } catch (const VbError&) {
            // setPath failed before changing path_, so this rereads the folder still shown; the
            // error then goes on to Dispatch.
            Fill();
            throw;
        }
    });
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
    // Every folder of the chain stays open: there is no branch to fold, only the indent.
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    // Enter is used up here and not passed to the tree. With no current item, Open does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Open(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace vb
