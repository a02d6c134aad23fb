#pragma once
// A field's value as the platform holds it: Empty, Null, a text, a number
// or a date (a day number with the time of day as its fraction).

#include "VbDate.h"

#include <QString>

namespace vb {

class Variant {
public:
    enum class Type { Empty, Null, Text, Number, Date };

    Variant() = default;
    Variant(const QString& text) : type_(Type::Text), text_(text) {}
    Variant(const char* text) : type_(Type::Text), text_(QString::fromUtf8(text)) {}
    Variant(double number) : type_(Type::Number), number_(number) {}
    Variant(int number) : type_(Type::Number), number_(number) {}
    Variant(const vb::Date& date) : type_(Type::Date), number_(date.Serial()) {}
    static Variant Null();

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsEmpty() const { return type_ == Type::Empty; }

    // The value as text (CStr): a date as the short date, a number in its
    // plain form; Null raises 94 (invalid use of Null).
    QString Text() const;
    // The value as a number (CDbl); a text that is not a number raises 13.
    double Number() const;
    // The value as a date (CDate); a text that is not a date raises 13.
    vb::Date DateValue() const;

    bool operator==(const Variant& other) const;

private:
    Type type_ = Type::Empty;
    QString text_;
    double number_ = 0;
};

inline bool IsNull(const Variant& value) {
    return value.IsNull();
}

} // namespace vb
