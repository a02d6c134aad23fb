#pragma once
// The small window that shows an unattended import's progress, whose wizard
// is never on screen: the source's name, a bar and "Row n of N". It closes
// when it is destroyed, at the end of the load.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

class LoadProgress : public QWidget {
    Q_OBJECT
public:
    LoadProgress(const QString& sourceFile, int rows);

    void SetRow(int row);

private:
    QLabel* rowLabel_;
    QProgressBar* bar_;
    int rows_;
};
