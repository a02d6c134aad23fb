#include "Form.h"

#include "Buttons.h"

#include <utility>

#include "Control.h"
#include "DialogScript.h"
#include "KeyCodes.h"
#include "Runtime.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <utility>

namespace vb {

namespace {
QList<Form*>& Registry() {
    static QList<Form*> forms;
    return forms;
}
std::function<void()>& OnEmpty() {
    static std::function<void()> onEmpty;
    return onEmpty;
}
// The program's window that was active last; activation that comes back to
// it (from a message box, a dialog or another application) is no Activate.
QPointer<Form>& LastActive() {
    static QPointer<Form> last;
    return last;
}
} // namespace

Form::Form(const QString& name) : client_(new QWidget(this)) {
    setObjectName(name);
    setCentralWidget(client_);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() {
    Forms::Remove(this);
}

double Form::Top() const {
    return PixelsToTwips(frameGeometry().top());
}
double Form::Left() const {
    return PixelsToTwips(frameGeometry().left());
}
double Form::Width() const {
    return PixelsToTwips(frameGeometry().width());
}
double Form::Height() const {
    return PixelsToTwips(frameGeometry().height());
}

void Form::setTop(double twips) {
    move(frameGeometry().left(), TwipsToPixels(twips));
}
void Form::setLeft(double twips) {
    move(TwipsToPixels(twips), frameGeometry().top());
}
void Form::setWidth(double twips) {
    const int frame = frameGeometry().width() - geometry().width();
    FixSize(TwipsToPixels(twips) - frame, geometry().height());
    // The border is known only once the window is shown: the size is set again then.
    if (!isVisible()) outerWidth_ = twips;
}
void Form::setHeight(double twips) {
    const int frame = frameGeometry().height() - geometry().height();
    FixSize(geometry().width(), TwipsToPixels(twips) - frame);
    if (!isVisible()) outerHeight_ = twips;
}

void Form::SetClientSize(double widthTwips, double heightTwips) {
    FixSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void Form::FixSize(int width, int height) {
    // A minimum equal to the maximum: window managers offer no resize border or grip.
    setFixedSize(std::max(1, width), std::max(1, height));
}

QList<Control*> Form::Controls() const {
    QList<Control*> controls;
    for (QWidget* widget : client_->findChildren<QWidget*>())
        if (auto* control = dynamic_cast<Control*>(widget)) controls << control;
    return controls;
}

Control* Form::ControlByName(const QString& name) const {
    for (Control* control : Controls())
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0) return control;
    return nullptr;
}

void Form::setKeyPreview(bool on) {
    if (on == keyPreview_) return;
    keyPreview_ = on;
    // Keys go to the control with the focus: the window sees them on their way there.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !keyPreview_ || !loaded_)
        return QMainWindow::eventFilter(watched, event);
    // A key the control does not take travels on to its parents; the window
    // sees it once, at its first stop: the control with the focus, or the
    // window itself when no control has it.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (watched != first) return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int keyCode = KeyCodeOf(*key);
    if (keyCode == 0) return false;
    const int shift = ShiftOf(key->modifiers());
    Dispatch([&] { Form_KeyDown(keyCode, shift); });
    return keyCode == 0;
}

void Form::setDefaultButton(CommandButton* button) {
    defaultButton_ = button;
}
void Form::setCancelButton(CommandButton* button) {
    cancelButton_ = button;
}

void Form::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        QAbstractButton* focused = qobject_cast<CommandButton*>(focusWidget());
        QAbstractButton* button = focused ? focused : defaultButton_.data();
        if (button && button->isEnabled() && button->isVisible()) {
            // As a click: the box being left validates first.
            if (FocusForPress(*button, Qt::OtherFocusReason)) button->click();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancelButton_ &&
        cancelButton_->isEnabled() && cancelButton_->isVisible()) {
        cancelButton_->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Form::RunLoad() {
    loaded_ = true;
    try {
        Form_Load();
    } catch (...) {
        // A window whose Load failed was never there: it leaves the registry
        // without QueryUnload, Unload or Terminate (which would save settings
        // it never read), and the next reference loads a new one.
        LeaveRegistry();
        deleteLater();
        throw;
    }
}

// The window is no longer loaded: hidden, not the active one, not registered.
void Form::LeaveRegistry() {
    Hide();
    loaded_ = false;
    if (LastActive() == this) LastActive() = nullptr;
    Forms::Remove(this);
}

void Form::Show(int style) {
    if (style != vbModal) {
        show();
        raise();
        activateWindow();
        NoteActivated();
        return;
    }
    if (DialogScript::Active()) {
        const ScriptedAnswer answer =
            DialogScript::Next({DialogKind::ModalForm, Name(), Caption(), 0, {}});
        QPointer<Form> previous = LastActive();
        NoteActivated();
        if (answer.drive) answer.drive(*this);
        if (previous && previous != this && previous->isVisible()) previous->NoteActivated();
        return;
    }

    QPointer<Form> self(this);
    QPointer<Form> previous = LastActive();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    NoteActivated();
    QEventLoop loop;
    modalLoop_ = &loop;
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    if (self) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
    // Activation goes back to the window that was active before: its Activate runs.
    if (previous && previous != self && previous->isVisible()) {
        previous->activateWindow();
        previous->NoteActivated();
    }
}

void Form::Hide() {
    hide();
    if (modalLoop_) modalLoop_->quit();
}

bool Form::Unload(int mode) {
    if (unloading_ || !loaded_) return true;
    unloading_ = true;
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel == 0) Form_Unload(cancel);
    if (cancel != 0) {
        unloading_ = false;
        return false;
    }
    LeaveRegistry();
    Form_Terminate();
    deleteLater();
    return true;
}

void Form::NoteActivated() {
    if (LastActive() == this) return;
    LastActive() = this;
    Dispatch([this] { Form_Activate(); });
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && loaded_) NoteActivated();
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Show) {
        // A whole-window size set while hidden, now that the border is known.
        if (outerWidth_ > 0) setWidth(std::exchange(outerWidth_, 0.0));
        if (outerHeight_ > 0) setHeight(std::exchange(outerHeight_, 0.0));
        // Also a window that never set its size is not resizable.
        FixSize(width(), height());
    }
    return handled;
}

void Form::closeEvent(QCloseEvent* event) {
    // The close box: the window decides through QueryUnload whether it goes.
    bool unloaded = true;
    Dispatch([&] { unloaded = Unload(vbFormControlMenu); });
    if (unloaded)
        event->accept();
    else
        event->ignore();
}

Form* Forms::ByName(const QString& name) {
    for (Form* form : Registry())
        if (form->Name().compare(name, Qt::CaseInsensitive) == 0) return form;
    return nullptr;
}

QList<Form*> Forms::All() {
    return Registry();
}
int Forms::Count() {
    return static_cast<int>(Registry().size());
}

void Forms::UnloadByName(const QString& name) {
    const QString wanted = name.trimmed();
    for (Form* form : All())
        if (Registry().contains(form) && form->Name().compare(wanted, Qt::CaseInsensitive) == 0)
            form->Unload();
}

void Forms::UnloadAll() {
    for (Form* form : All())
        if (Registry().contains(form)) form->Unload();
}

void Forms::SetOnEmpty(std::function<void()> onEmpty) {
    OnEmpty() = std::move(onEmpty);
}

void Forms::Register(Form* form) {
    Registry().append(form);
}

void Forms::Remove(Form* form) {
    if (!Registry().removeOne(form)) return;
    if (Registry().isEmpty() && OnEmpty()) OnEmpty()();
}

} // namespace vb
