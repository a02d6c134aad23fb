/*
 * Brings up a progress window from inside Step, once the work has lasted 400 milliseconds. Step
 * does nothing until hold_ says it is due, then updates the bar and the status line and pumps.
 * bar_ and status_ belong to the window, so they are used only while window_ is set.
 */
#include "ProgressWindow.h"

#include "App.h"
#include "ProgressBar.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vb {

namespace {

// Work this short shows no window.
constexpr qint64 ShowAfterMilliseconds = 400;

// Refuses the close box: the work decides when the window goes.
class Window : public QWidget {
public:
    Window() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

// At least one step, as a bar from 0 to 0 would stay empty.
ProgressWindow::ProgressWindow(const QString& what, int steps)
    : what_(what), steps_(std::max(steps, 1)) {
    started_.start();
}

ProgressWindow::~ProgressWindow() {
    // Takes the bar and labels along; when no window came up, this deletes null.
    delete window_.data();
}

bool ProgressWindow::Shown() const {
    return window_ != nullptr;
}

void ProgressWindow::ComeUp() {
    auto* window = new Window;
    window->setObjectName(QStringLiteral("ProgressWindow"));
    window->setWindowTitle(App::Title());
    // It takes no focus from the window the user works in.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(window);
    auto* what = new QLabel(what_, window);
    layout->addWidget(what);
    bar_ = new ProgressBar(window, QStringLiteral("pbProgress"));
    bar_->setMax(steps_);
    layout->addWidget(bar_);
    status_ = new QLabel(window);
    layout->addWidget(status_);
    window->setMinimumWidth(420);
    window_ = window;
    window->show();
}

void ProgressWindow::Step(int step, const QString& status) {
    if (!hold_.Due()) return;
    if (!window_ && started_.elapsed() >= ShowAfterMilliseconds) ComeUp();
    if (window_) {
        // The bar raises an error for a value outside its range.
        bar_->setValue(std::clamp(step, 0, steps_));
        status_->setText(status);
    }
    hold_.Pump();
}

} // namespace vb
