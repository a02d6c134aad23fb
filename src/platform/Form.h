#pragma once
// The window base: the life of a window as the program knows it.
//
//  - Load runs once, when the window is first referenced (Forms::Get), and
//    the window stays hidden until it is shown. A Load that raises leaves no
//    window behind: the error reaches the reference, and the next reference
//    loads a new window.
//  - Activate runs when activation moves to this window from another window
//    of the program (also when a modal window of the program closes), not
//    after a message box or file dialog, nor when the user comes back from
//    another application.
//  - Unload asks QueryUnload first, which may refuse; then Unload (which may
//    also refuse), then the window leaves the registry and Terminate runs.
//    The next reference loads a new, empty window.
//  - Show is modeless, or modal: a modal Show returns when the window is
//    hidden or unloaded.
//  - Top, Left, Width and Height are in twips, of the whole window.
//  - The window has a fixed size: the user cannot resize it (its controls
//    stand at fixed places); the program sizes it through SetClientSize or
//    Width and Height.
//  - With KeyPreview on, KeyDown sees every key pressed in the window before
//    the control that has the focus; a KeyDown that sets the key code to 0
//    keeps the key from the control.
//  - Enter that the control with the focus leaves unused presses the button
//    with the focus, or else the window's default button; the focus moves to
//    that button first, so the box it leaves validates before the Click, as
//    a click would, and a Validate that keeps the focus keeps the button
//    from acting. Escape left unused presses the cancel button.
// Controls are placed absolutely (twips) on the client area.

#include <functional>
#include <QAbstractButton>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QEventLoop;

namespace vb {

class CommandButton;
class Control;

enum FormShowStyle : int { vbModeless = 0, vbModal = 1 };
enum QueryUnloadMode : int { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2 };

class Form : public QMainWindow {
    Q_OBJECT
public:
    explicit Form(const QString& name);
    ~Form() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    double Top() const;
    double Left() const;
    double Width() const;
    double Height() const;
    void setTop(double twips);
    void setLeft(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    // The size inside the window's border, in twips.
    void SetClientSize(double widthTwips, double heightTwips);

    void Show(int style = vbModeless);
    void Hide();
    // Unloads the window; false when QueryUnload or Unload refused.
    bool Unload(int mode = vbFormCode);
    bool IsLoaded() const { return loaded_; }

    // The area controls are placed on, in twips, without a layout.
    QWidget* Client() const { return client_; }
    // The window's controls in the order they were made (those inside frames included).
    QList<Control*> Controls() const;
    // The control of that name (without regard to case), or null.
    Control* ControlByName(const QString& name) const;

    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    // The buttons Enter and Escape press; none when null.
    void setDefaultButton(CommandButton* button);
    void setCancelButton(CommandButton* button);

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Terminate() {}
    // keyCode: the platform's key code (KeyCodes.h); shift: its Shift, Ctrl and Alt bits.
    virtual void Form_KeyDown(int& keyCode, int shift) {
        (void)keyCode;
        (void)shift;
    }

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class Forms;
    void RunLoad();
    void LeaveRegistry();
    void NoteActivated();
    // Sizes the window (inside its border, pixels) and keeps the user from resizing it.
    void FixSize(int width, int height);

    QWidget* client_;
    QEventLoop* modalLoop_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    bool keyPreview_ = false;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    // A whole-window width and height (twips) set before the window was shown.
    double outerWidth_ = 0;
    double outerHeight_ = 0;
};

// The registry of loaded windows, in the order they were loaded.
class Forms {
public:
    // The loaded window of a type, loading it first when it is not loaded.
    template <class T> static T& Get() {
        if (T* loaded = Find<T>()) return *loaded;
        T* created = new T();
        Register(created);
        created->RunLoad();
        return *created;
    }
    // The loaded window of a type, or null; never loads one.
    template <class T> static T* Find() {
        for (Form* form : All())
            if (auto* typed = qobject_cast<T*>(form)) return typed;
        return nullptr;
    }

    // The loaded window of that name (without regard to case), or null; for
    // code that reaches a window of another subsystem by name.
    static Form* ByName(const QString& name);
    static QList<Form*> All();
    static int Count();
    // Unloads every loaded window whose name matches (without regard to case).
    static void UnloadByName(const QString& name);
    // Unloads every loaded window, one after the other in the order they were loaded.
    static void UnloadAll();
    // Called whenever the last loaded window leaves (the program ends then).
    static void SetOnEmpty(std::function<void()> onEmpty);

private:
    friend class Form;
    static void Register(Form* form);
    static void Remove(Form* form);
};

} // namespace vb
