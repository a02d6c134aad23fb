#include "TabControl.h"

#include <QTabBar>

namespace vb {

TabControl::TabControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        const int previous = shown_;
        shown_ = tab;
        if (previous >= 0) emit Click(previous);
    });
    // A click on the header of the tab already shown changes nothing but is still a click.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab == shown_ && tab >= 0) emit Click(tab);
    });
}

QWidget* TabControl::AddTab(const QString& caption) {
    auto* page = new QWidget(this);
    addTab(page, caption);
    if (shown_ < 0) shown_ = currentIndex();
    return page;
}

void TabControl::setTab(int tab) {
    setCurrentIndex(tab);
}

} // namespace vb
