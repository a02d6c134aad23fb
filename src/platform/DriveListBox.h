#pragma once
// The drive list: a drop-down of the layer's drives, each shown as its
// lower-case letter and volume label ("c: [drive_c]").
//  - Drive answers the chosen entry's text; setting it takes the first letter
//    of the text given ("C:", "c:\KVT", "c: [drive_c]") and raises 68 when
//    that drive is unknown or unavailable.
//  - Change is raised whenever the chosen drive changes, by the user or the program.

#include "Control.h"

#include <QComboBox>

namespace vb {

class DriveListBox : public QComboBox, public Control {
    Q_OBJECT
public:
    DriveListBox(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("DRIVELISTBOX"); }
    QWidget* Widget() override { return this; }

    QString Drive() const { return currentText(); }
    void setDrive(const QString& drive);

    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    int ListIndex() const { return currentIndex(); }

    // Reads the drives' labels again.
    void Refresh();

signals:
    void Change();

protected:
    void showPopup() override;
};

} // namespace vb
