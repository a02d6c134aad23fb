#pragma once
// A count as the import's messages write it: thousands grouped with ","
// ("200,000"), whatever the host's locale.

#include <QLocale>
#include <QString>

namespace listing {

inline QString GroupedNumber(qint64 number) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

} // namespace listing
