#include "modLST.h"

#include "INIList.h"
#include "modCommon.h"
#include "modINI.h"

#include "platform/ListBox.h"
#include "platform/ListControl.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "platform/VbNumber.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where the item-by-item scan puts the value: before the first item that is
// greater (by number when both are numeric, else by character codes), or at
// the end after the last item.
void InsertByScan(vb::ListBox& list, const QString& value, const QString& trimmed) {
    const bool valueIsNumber = vb::IsNumeric(value);
    std::optional<double> number; // read only when a numeric item is met
    const int last = list.ListCount() - 1;
    for (int i = 0; i <= last; ++i) {
        const QString item = list.List(i);
        bool itemIsGreater = false;
        if (valueIsNumber && vb::IsNumeric(item)) {
            if (!number) number = vb::CDbl(trimmed);
            itemIsGreater = vb::CDbl(item) > *number;
        } else {
            itemIsGreater = trimmed < item;
        }
        if (itemIsGreater) {
            list.AddItem(trimmed, i);
            return;
        }
        if (i == last) list.AddItem(trimmed);
    }
}

// The same place found by halving, for a list of ascending numbers: after the
// last item whose number is not greater than the value.
void InsertByNumber(vb::ListBox& list, const QString& trimmed) {
    const double number = vb::CDbl(trimmed);
    int low = 0;
    int high = list.ListCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (*list.ItemNumber(middle) <= number)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == list.ListCount())
        list.AddItem(trimmed);
    else
        list.AddItem(trimmed, low);
}

} // namespace

void LstAddUnique(vb::ListControl& list, const QString& text) {
    if (Trim(text).isEmpty()) return;
    if (!LstContains(list, text)) list.AddItem(text);
}

bool LstContains(vb::ListControl& list, const QString& text) {
    const QString wanted = UTrim(text);
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i)
        if (UTrim(list.List(i)) == wanted) return true;
    return false;
}

void LstFillFromINI(vb::ListControl& list, const QString& file, const QString& section,
                    const QString& prefix, qsizetype count) {
    if (count < 0) {
        const INIListValues all = INIListRead(file, section, prefix);
        list.AddItems(all.values);
        if (all.cutByLongValue) vb::Raise(vb::ErrNo::Overflow);
        return;
    }
    const INISection keys(file, section);
    // Added in one go: item by item, a list of thousands takes tens of
    // milliseconds. A read that fails still leaves the values before it.
    QStringList values;
    try {
        for (qsizetype number = 1; number <= count; ++number)
            values << Trim(keys.Read(prefix + QString::number(number)));
    } catch (...) {
        list.AddItems(values);
        throw;
    }
    list.AddItems(values);
}

void LstInsertSorted(vb::ListBox& list, const QString& value) {
    const QString trimmed = Trim(value);
    if (list.ListCount() == 0) {
        list.AddItem(trimmed);
        return;
    }
    // The period tally inserts every value; a list of ascending numbers is
    // searched by halving, which finds the very place the scan would.
    if (vb::IsNumeric(value) && list.NumbersAscend())
        InsertByNumber(list, trimmed);
    else
        InsertByScan(list, value, trimmed);
}

void LstInsertSortedAll(vb::ListBox& list, const QStringList& values) {
    const bool allNumbers = std::all_of(values.cbegin(), values.cend(),
                                        [](const QString& value) { return vb::IsNumeric(value); });
    if (list.ListCount() > 0 || !allNumbers) {
        for (const QString& value : values)
            LstInsertSorted(list, value);
        return;
    }
    std::vector<std::pair<double, QString>> entries;
    entries.reserve(static_cast<size_t>(values.size()));
    for (const QString& value : values) {
        const QString trimmed = Trim(value);
        entries.emplace_back(vb::CDbl(trimmed), trimmed);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(values.size());
    for (auto& entry : entries)
        sorted.append(std::move(entry.second));
    list.AddItems(sorted);
}

QString LstMedian(vb::ListBox& list) {
    const int count = list.ListCount();
    if (count == 0) return QStringLiteral("0");
    if (count % 2 == 1) return list.List(count / 2);

    const QString lower = list.List(count / 2 - 1);
    const QString upper = list.List(count / 2);
    if (!vb::IsNumeric(lower) || !vb::IsNumeric(upper)) return lower;
    // The upper number passes through single precision, and so does the sum.
    const double sum = vb::CDbl(lower) + CDouble(upper);
    const int32_t whole = vb::CLng(CDouble(vb::CStr(sum)));
    return QString::number(whole / 2);
}

double LstSum(vb::ListBox& list) {
    double sum = 0;
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        // The list keeps the number of each numeric item.
        if (const std::optional<double> number = list.ItemNumber(i)) {
            sum += *number;
            continue;
        }
        const QString item = list.List(i);
        if (vb::IsNumeric(item))
            sum += vb::CDbl(item);
        else
            vb::MsgBox(QStringLiteral("List contains non numeric data."),
                       vb::vbOKOnly | vb::vbCritical, QStringLiteral("INVALID VALUE"));
    }
    return sum;
}

double LstAverage(vb::ListBox& list) {
    const int count = list.ListCount();
    if (count == 0) return 0;
    const double mean = LstSum(list) / count;

    // Rounded to one decimal first, then to a whole number, halves upward.
    const QString oneDecimal = vb::FormatNumber(mean, QStringLiteral("#########.#"));
    const qsizetype point = oneDecimal.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? oneDecimal : oneDecimal.left(point);
    const QString fraction = point < 0 ? QString() : oneDecimal.mid(point + 1);
    const int roundUp = !fraction.isEmpty() && vb::Val(fraction) >= 5 ? 1 : 0;
    return CDouble(whole) + roundUp;
}
