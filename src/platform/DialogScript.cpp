/*
 * Holds one process-wide script of expected dialogs. The queueing methods append answers, and
 * Next, called for a dialog being shown, records it, takes the oldest answer and checks that it
 * fits. A mismatch goes through Fail, which calls the callback and then throws. Start and Stop
 * both clear the queue and the record, so answers are queued after Start and results read before
 * Stop.
 */
#include "DialogScript.h"

#include <QQueue>

namespace vb {

namespace {
struct ScriptState {
    bool active = false;
    std::function<void(const QString&)> onUnexpected;
    QQueue<ScriptedAnswer> answers;
    QList<ShownDialog> shown;
};

// Created on first use, so it does not depend on the order in which static objects are
// initialised.
ScriptState& State() {
    static ScriptState state;
    return state;
}

QString KindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::MessageBox:
        return QStringLiteral("message box");
    case DialogKind::OpenFile:
        return QStringLiteral("open dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save dialog");
    case DialogKind::ModalForm:
        return QStringLiteral("modal window");
    }
    return {};
}

// The throw follows even when no callback is set or the callback returns, so Next never goes on
// with an answer that does not fit.
[[noreturn]] void Fail(const QString& description) {
    if (State().onUnexpected) State().onUnexpected(description);
    throw UnexpectedDialog{description};
}
} // namespace

void DialogScript::Start(std::function<void(const QString&)> onUnexpected) {
    Reset();
    State().active = true;
    State().onUnexpected = std::move(onUnexpected);
}

void DialogScript::Stop() {
    Reset();
    State().active = false;
    State().onUnexpected = nullptr;
}

bool DialogScript::Active() {
    return State().active;
}

void DialogScript::Answer(int button, const QString& expectText) {
    ScriptedAnswer answer;
    answer.kind = DialogKind::MessageBox;
    answer.button = button;
    answer.expectText = expectText;
    State().answers.enqueue(answer);
}

void DialogScript::Answer(int button, const QString& expectText, std::function<void()> whileUp) {
    Answer(button, expectText);
    // The other overload has just queued this answer, so last() is the one to complete.
    State().answers.last().whileUp = std::move(whileUp);
}

void DialogScript::ChooseFile(const QString& fileName, DialogKind kind) {
    ScriptedAnswer answer;
    answer.kind = kind;
    answer.fileName = fileName;
    State().answers.enqueue(answer);
}

void DialogScript::CancelFile(DialogKind kind) {
    ScriptedAnswer answer;
    answer.kind = kind;
    answer.cancel = true;
    State().answers.enqueue(answer);
}

// Next only hands `drive` back with the answer; it does not run it.
void DialogScript::DriveForm(const QString& formName, std::function<void(QWidget&)> drive) {
    ScriptedAnswer answer;
    answer.kind = DialogKind::ModalForm;
    answer.formName = formName;
    answer.drive = std::move(drive);
    State().answers.enqueue(answer);
}

ScriptedAnswer DialogScript::Next(const ShownDialog& shown) {
    ScriptState& state = State();
    // Recorded before the checks, so an unexpected dialog also appears in Shown.
    state.shown.append(shown);
    const QString seen = QStringLiteral("%1 \"%2\" (title \"%3\")")
                             .arg(KindName(shown.kind), shown.text, shown.title);
    if (state.answers.isEmpty()) Fail(QStringLiteral("unexpected %1").arg(seen));
    // The answer leaves the queue before it is checked: with two queued and the first not fitting,
    // Pending gives 1.
    ScriptedAnswer answer = state.answers.dequeue();
    if (answer.kind != shown.kind)
        Fail(QStringLiteral("expected a %1, got %2").arg(KindName(answer.kind), seen));
    // A window's name is compared without regard to case, while the prompt check below is
    // case-sensitive and accepts a match anywhere in the text.
    if (answer.kind == DialogKind::ModalForm &&
        answer.formName.compare(shown.text, Qt::CaseInsensitive) != 0)
        Fail(QStringLiteral("expected window %1, got %2").arg(answer.formName, seen));
    if (!answer.expectText.isEmpty() && !shown.text.contains(answer.expectText))
        Fail(QStringLiteral("expected a box saying \"%1\", got %2").arg(answer.expectText, seen));
    // `answer` is a copy already off the queue, so the callback may queue further answers or show
    // another dialog.
    if (answer.whileUp) answer.whileUp();
    return answer;
}

int DialogScript::Pending() {
    return static_cast<int>(State().answers.size());
}

QList<ShownDialog> DialogScript::Shown() {
    return State().shown;
}

void DialogScript::Reset() {
    State().answers.clear();
    State().shown.clear();
}

} // namespace vb
