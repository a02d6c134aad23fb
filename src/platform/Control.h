#pragma once
// What every control of a window shares: its name, its Tag (which can bind
// it to a setting), and the type name the program reads to know what it is.

#include <QString>

class QWidget;

namespace vb {

class Control {
public:
    virtual ~Control() = default;

    // "TEXTBOX", "LABEL", "CHECKBOX", ...: the platform's type name, upper-cased.
    virtual QString TypeName() const = 0;
    virtual QWidget* Widget() = 0;

    QString Name() const;
    QString Tag;
};

} // namespace vb
