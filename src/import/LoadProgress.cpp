#include "LoadProgress.h"

#include "GroupedNumber.h"

#include "platform/App.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LoadProgress::LoadProgress(const QString& sourceFile, int rows)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      rowLabel_(new QLabel(this)), bar_(new QProgressBar(this)), rows_(rows) {
    setWindowTitle(vb::App::Title());
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* source = new QLabel(QStringLiteral("Importing '%1'").arg(sourceFile), this);
    source->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(source);
    bar_->setRange(0, std::max(rows, 1));
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    layout->addWidget(rowLabel_);
    setMinimumWidth(420);
    SetRow(0);
    show();
    QCoreApplication::processEvents();
}

void LoadProgress::SetRow(int row) {
    bar_->setValue(std::min(row, std::max(rows_, 1)));
    rowLabel_->setText(QStringLiteral("Row %1 of %2")
                           .arg(listing::GroupedNumber(row), listing::GroupedNumber(rows_)));
}
