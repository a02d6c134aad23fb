#include "MsgBox.h"

#include "App.h"
#include "DialogScript.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace vb {

namespace {

QMessageBox::Icon IconOf(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The buttons of a style, in the platform's order, with their answers.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(int style) {
    switch (style & 0x7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    const QString caption = title.isEmpty() ? App::Title() : title;
    if (DialogScript::Active())
        return DialogScript::Next({DialogKind::MessageBox, prompt, caption, buttons, {}}).button;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(IconOf(buttons));

    const auto choices = ButtonsOf(buttons);
    std::vector<std::pair<QAbstractButton*, int>> added;
    for (const auto& [standard, answer] : choices)
        added.emplace_back(box.addButton(standard), answer);
    const size_t defaultIndex = (buttons & vbDefaultButton3)   ? 2
                                : (buttons & vbDefaultButton2) ? 1
                                                               : 0;
    if (defaultIndex < added.size())
        box.setDefaultButton(static_cast<QPushButton*>(added[defaultIndex].first));
    // Escape answers Cancel where there is one, OK on a lone OK button, and
    // nothing on Yes/No and Abort/Retry/Ignore boxes, as on the platform.
    for (const auto& [button, answer] : added)
        if (answer == vbCancel || (answer == vbOK && added.size() == 1))
            box.setEscapeButton(button);

    box.exec();
    for (const auto& [button, answer] : added)
        if (box.clickedButton() == button) return answer;
    return choices.back().second;
}

} // namespace vb
