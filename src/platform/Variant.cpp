/*
 * Converts a value on request, choosing the conversion by its type tag. Numbers and dates share
 * number_, so a date read as a number gives its serial, and a number read as a date is taken as
 * one. Empty gives a default value, while Null raises an error in all three conversions.
 */
#include "Variant.h"

#include "VbError.h"
#include "VbNumber.h"

namespace vb {

Variant Variant::Null() {
    Variant value;
    value.type_ = Type::Null;
    return value;
}

QString Variant::Text() const {
    switch (type_) {
    case Type::Empty:
        return {};
    case Type::Null:
        Raise(ErrNo::InvalidUseOfNull);
    case Type::Text:
        return text_;
    case Type::Number:
        return CStr(number_);
    case Type::Date:
        return ShortDate(vb::Date::FromSerial(number_));
    }
    return {};
}

double Variant::Number() const {
    switch (type_) {
    case Type::Empty:
        return 0;
    case Type::Null:
        Raise(ErrNo::InvalidUseOfNull);
    case Type::Text:
        return CDbl(text_);
    case Type::Number:
    case Type::Date:
        return number_;
    }
    return 0;
}

vb::Date Variant::DateValue() const {
    switch (type_) {
    case Type::Empty:
        return vb::Date();
    case Type::Null:
        Raise(ErrNo::InvalidUseOfNull);
    case Type::Text:
        return CDate(text_);
    case Type::Number:
    case Type::Date:
        return vb::Date::FromSerial(number_);
    }
    return vb::Date();
}

bool Variant::operator==(const Variant& other) const {
    // Nothing is converted to compare: the text "1" and the number 1 differ.
    if (type_ != other.type_) return false;
    if (type_ == Type::Text) return text_ == other.text_;
    // Empty and Null leave number_ at 0, so two Nulls compare equal here.
    return number_ == other.number_;
}

} // namespace vb
