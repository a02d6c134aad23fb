/*
 * Shows where the server listens, the open reports and a table of pokes that grows while the
 * program runs. The report list is filled once, on construction, while the table follows the
 * state's log: a PokeTaken signal starts a short timer, and its timeout appends the rows still
 * missing. The state is held by reference and must outlive the window.
 */
#include "QelWindow.h"

#include "QelServer.h"
#include "QelState.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

QelWindow::QelWindow(const QelState& state, QelServer& server)
    : state_(state), reports_(new QListWidget(this)), pokes_(new QTableWidget(0, 3, this)) {
    setWindowTitle(QStringLiteral("QEL (stand-in)"));
    auto* layout = new QVBoxLayout(this);
    // The server must be listening before the window is built, as the socket path is read just
    // once, for the label below.
    const QString output =
        server.OutputFile().isEmpty()
            ? QStringLiteral("the state is not written to a file")
            : QStringLiteral("state written to %1 on exit").arg(server.OutputFile());
    layout->addWidget(new QLabel(
        QStringLiteral("Serving DDE service QEL at %1\n%2").arg(server.SocketPath(), output),
        this));
    layout->addWidget(new QLabel(QStringLiteral("Open reports:"), this));
    layout->addWidget(reports_);
    layout->addWidget(new QLabel(QStringLiteral("Pokes received:"), this));
    pokes_->setHorizontalHeaderLabels(
        {QStringLiteral("Topic"), QStringLiteral("Item"), QStringLiteral("Text")});
    pokes_->horizontalHeader()->setStretchLastSection(true);
    pokes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(pokes_, 1);
    resize(640, 420);

    const QStringList names = state.ReportNames();
    reports_->addItems(names.isEmpty() ? QStringList{QStringLiteral("(none)")} : names);
    // Shows pokes that came with the loaded state, for which no signal arrives.
    ShowNewPokes();

    showPokes_.setSingleShot(true);
    showPokes_.setInterval(200);
    connect(&showPokes_, &QTimer::timeout, this, &QelWindow::ShowNewPokes);
    // A running timer is left alone: restarting it on each poke would put the update off for as
    // long as pokes kept coming less than 200 ms apart.
    connect(&server, &QelServer::PokeTaken, this, [this] {
        if (!showPokes_.isActive()) showPokes_.start();
    });
}

// Adds the rows of the pokes not shown yet: a long log costs nothing to extend.
void QelWindow::ShowNewPokes() {
    // The row count marks how far the log has been shown, which holds only while pokes are
    // appended: with 3 rows and 5 pokes, entries 3 and 4 are added.
    const QList<QelPoke>& pokes = state_.Pokes();
    for (int row = pokes_->rowCount(); row < pokes.size(); ++row) {
        pokes_->insertRow(row);
        pokes_->setItem(row, 0, new QTableWidgetItem(pokes[row].topic));
        pokes_->setItem(row, 1, new QTableWidgetItem(pokes[row].item));
        pokes_->setItem(row, 2, new QTableWidgetItem(pokes[row].text));
    }
    pokes_->scrollToBottom();
}
