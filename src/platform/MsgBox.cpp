#include "MsgBox.h"

#include "App.h"
#include "DialogScript.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextEdit>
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

// Lines of the details part in sight at once: Qt's own area shows about six.
constexpr int DetailLines = 16;
// Characters of a details line before it wraps.
constexpr int DetailWidth = 72;
// Room the title bar's icon and buttons take beside the title, in pixels.
constexpr int TitleBarButtons = 140;

// How a box's second text shows: behind a button, or always under the prompt.
enum class Second { Details, Reason };

// One box, with or without a details part or a reason.
int ShowBox(const QString& prompt, const QString& details, int buttons, const QString& title,
            Second second = Second::Details) {
    const QString caption = title.isEmpty() ? App::Title() : title;
    if (DialogScript::Active())
        return DialogScript::Next({DialogKind::MessageBox, prompt, caption, buttons, details})
            .button;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(IconOf(buttons));
    if (!details.isEmpty() && second == Second::Reason) {
        box.setInformativeText(
            QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (!details.isEmpty()) {
        box.setDetailedText(QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Room to read a long list; it scrolls beyond that.
        if (auto* area = box.findChild<QTextEdit*>()) {
            const int margins =
                area->frameWidth() * 2 + static_cast<int>(area->document()->documentMargin() * 2);
            area->setFixedHeight(area->fontMetrics().lineSpacing() * DetailLines + margins);
            area->setMinimumWidth(area->fontMetrics().averageCharWidth() * DetailWidth + margins);
        }
    }

    // As on the platform, a box is wide enough to show its whole title
    // beside the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(caption) + TitleBarButtons;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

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

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    return ShowBox(prompt, {}, buttons, title);
}

int MsgBoxDetails(const QString& prompt, const QString& details, int buttons,
                  const QString& title) {
    return ShowBox(prompt, details, buttons, title);
}

int MsgBoxReason(const QString& prompt, const QString& reason, int buttons, const QString& title) {
    return ShowBox(prompt, reason, buttons, title, Second::Reason);
}

} // namespace vb
