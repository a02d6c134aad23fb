// While long work holds the input, the windows open when it began take no
// click and no key (and keep none for later), a window that comes up
// meanwhile takes them, and once the hold ends every window takes them again.

#include "platform/InputHold.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Window {
    QWidget widget;
    QPushButton* button = new QPushButton("Press", &widget);
    QLineEdit* box = new QLineEdit(&widget);
    int clicks = 0;

    Window() {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(button);
        layout->addWidget(box);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
};

} // namespace

TEST(InputHoldTest, TheWindowsOpenWhenItBeganTakeNoInputUntilItEnds) {
    Window before;
    {
        vb::InputHold hold;
        Window question;
        QTest::mouseClick(before.button, Qt::LeftButton);
        QTest::keyClicks(before.box, "typed");
        QTest::mouseClick(question.button, Qt::LeftButton);
        hold.Pump();
        EXPECT_EQ(before.clicks, 0);
        EXPECT_EQ(before.box->text(), "");
        EXPECT_EQ(question.clicks, 1) << "a window that came up meanwhile";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(before.clicks, 0) << "nothing was kept for later";
    QTest::mouseClick(before.button, Qt::LeftButton);
    EXPECT_EQ(before.clicks, 1);
}
