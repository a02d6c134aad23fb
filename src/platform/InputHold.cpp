/*
 * Filters the whole application's events while long work runs. The constructor notes the visible
 * windows, and the filter then swallows user input aimed at them. The work is expected to ask
 * Due() and call Pump(), which delivers pending events through that filter.
 */
#include "InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vb {

namespace {

constexpr qint64 PumpMilliseconds = 100;

bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event.spontaneous(); // the close box, not the program's own closing
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) {
            // Guarded pointers turn null when a window is destroyed during the work, so they match
            // no later window.
            windows_ << window;
            if (QWindow* handle = window->windowHandle()) handles_ << handle;
        }
    qApp->installEventFilter(this);
    sincePump_.start();
}

InputHold::~InputHold() {
    qApp->removeEventFilter(this);
}

bool InputHold::Due() const {
    return sincePump_.elapsed() >= PumpMilliseconds;
}

void InputHold::Pump() {
    // Restarted before the events run, so the time they take counts towards the next 100 ms.
    sincePump_.restart();
    QCoreApplication::processEvents();
}

// A widget is judged by its top-level window, so a child control is held along with it. Native
// window handles are compared directly, because Qt delivers input to them before the widgets.
bool InputHold::Held(QObject* receiver) const {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        QWidget* window = widget->window();
        for (const QPointer<QWidget>& held : windows_)
            if (held == window) return true;
        return false;
    }
    if (auto* handle = qobject_cast<QWindow*>(receiver))
        for (const QPointer<QWindow>& held : handles_)
            if (held == handle) return true;
    return false;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends delivery here; paint and timer events pass on.
    if (IsUserInput(*event) && Held(watched)) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace vb
