#pragma once
// Long work that runs in an event handler and keeps the windows painted:
// while an InputHold lives, the user's input to the windows that were open
// when it began (keys, mouse buttons, the wheel, the close box) is dropped,
// not kept for later, so no command starts meanwhile. Windows that come up
// during the work (a question it asks) take input as usual.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace vb {

class InputHold : public QObject {
    Q_OBJECT
public:
    InputHold();
    ~InputHold() override;

    // Whether it is time to let the windows repaint (every tenth of a second).
    bool Due() const;
    // Lets the windows repaint and the pending events run.
    void Pump();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Held(QObject* receiver) const;

    QList<QPointer<QWidget>> windows_;
    QList<QPointer<QWindow>> handles_;
    QElapsedTimer sincePump_;
};

} // namespace vb
