#pragma once
// The folder list: the chain of folders from the drive's root down to Path,
// each indented under its parent, and below it the subfolders of Path.
//  - Path is in Windows form, the drive letter upper-case and the names as
//    they are on the disk, with a trailing "\" only at a drive's root ("C:\").
//  - Setting Path to a drive alone ("C:", or a drive list's "c: [drive_c]")
//    goes to the folder this list last showed on that drive (the current
//    folder on the current drive, else the root). An unknown or unavailable
//    drive raises 68, a missing folder 76.
//  - Change is raised when Path changes: set by the program, or a folder
//    opened by the user (double click, or Return on the highlighted folder).
//  - Entries are numbered as on the platform: the subfolders 0 to
//    ListCount - 1, Path itself -1, its parent -2, and so on up to the root.

#include "Control.h"

#include <QHash>
#include <QStringList>
#include <QTreeWidget>

namespace vb {

class DirListBox : public QTreeWidget, public Control {
    Q_OBJECT
public:
    DirListBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("DIRLISTBOX"); }
    QWidget* Widget() override { return this; }

    QString Path() const { return path_; }
    void setPath(const QString& path);

    int ListCount() const { return static_cast<int>(subfolders_.size()); }
    // The full path of an entry; "" for a number that has none.
    QString List(int index) const;
    // The highlighted entry's number.
    int ListIndex() const;
    void setListIndex(int index);

    // Reads the subfolders of Path again.
    void Refresh();

signals:
    void Change();
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    QString FolderOf(const QString& path) const;
    void Fill();
    void Open(QTreeWidgetItem* item);

    QString path_;
    QStringList chain_;      // from the drive's root down to Path
    QStringList subfolders_; // full paths
    QHash<QString, QString> lastOnDrive_;
};

} // namespace vb
