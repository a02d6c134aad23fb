#pragma once
// The stand-in's small window for a person trying the program: where it
// serves, the open reports, and every poke received so far. Closing it ends
// the stand-in.

#include <QTimer>
#include <QWidget>

class QelServer;
class QelState;
class QListWidget;
class QTableWidget;

class QelWindow : public QWidget {
    Q_OBJECT
public:
    QelWindow(const QelState& state, QelServer& server);

private:
    void ShowNewPokes();

    const QelState& state_;
    QListWidget* reports_;
    QTableWidget* pokes_;
    // Pokes arriving together are shown together, so that painting the log
    // never holds up the answers of a transfer.
    QTimer showPokes_;
};
