#pragma once
// The tab control. Setting another tab from code raises Click with the
// previous tab, as a user's click on that tab's header does; a click on the
// header of the tab already shown raises Click with that same tab.

#include "Control.h"

#include <QTabWidget>

namespace vb {

class TabControl : public QTabWidget, public Control {
    Q_OBJECT
public:
    TabControl(QWidget* parent, const QString& name);

    QString TypeName() const override { return QStringLiteral("SSTAB"); }
    QWidget* Widget() override { return this; }

    // Adds a tab with its page; controls are placed on the page in twips.
    QWidget* AddTab(const QString& caption);

    int Tab() const { return currentIndex(); }
    void setTab(int tab);
    QString TabCaption(int tab) const { return tabText(tab); }
    void setTabCaption(int tab, const QString& caption) { setTabText(tab, caption); }
    bool TabEnabled(int tab) const { return isTabEnabled(tab); }
    void setTabEnabled(int tab, bool enabled) { QTabWidget::setTabEnabled(tab, enabled); }

signals:
    void Click(int previousTab);

private:
    int shown_ = -1;
};

} // namespace vb
