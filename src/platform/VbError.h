#pragma once
// The platform's error: a number the program tests, a description and a
// source, raised as a C++ exception and remembered as the current error
// (the Err object) whenever a trap catches it.

#include <exception>
#include <QString>
#include <string>

namespace vb {

// The run-time and database error numbers the program tests.
namespace ErrNo {
inline constexpr long InvalidArgument = 5;
inline constexpr long Overflow = 6;
inline constexpr long OutOfMemory = 7;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long DivisionByZero = 11;
inline constexpr long TypeMismatch = 13;
inline constexpr long BadFileName = 52;
inline constexpr long FileNotFound = 53;
inline constexpr long FileAlreadyOpen = 55;
inline constexpr long DeviceIO = 57;
inline constexpr long FileAlreadyExists = 58;
inline constexpr long DiskFull = 61;
inline constexpr long DeviceUnavailable = 68;
inline constexpr long PermissionDenied = 70;
inline constexpr long DiskNotReady = 71;
inline constexpr long PathFileAccess = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectNotSet = 91;
inline constexpr long InvalidUseOfNull = 94;
inline constexpr long DdeNoAnswer = 282;
inline constexpr long DdeRefused = 285;
inline constexpr long DdeTimeout = 286;
inline constexpr long InvalidPropertyValue = 380;
inline constexpr long InvalidPropertyArrayIndex = 381;
inline constexpr long NoSuchMethod = 438;
inline constexpr long DuplicateKey = 457;
inline constexpr long PrinterError = 482;
inline constexpr long NoCurrentRecord = 3021;
inline constexpr long FileInUse = 3045;
inline constexpr long DatabaseLocked = 3218;
inline constexpr long FieldNotFound = 3265;
inline constexpr long DialogCancelled = 32755;
inline constexpr long SqlUnknownName = -2147217904;
inline constexpr long MultipleStepFailed = -2147217887;
inline constexpr long ProviderFailure = -2147467259;
} // namespace ErrNo

// The platform's standard description of an error number ("File not found").
QString ErrorDescription(long number);

class VbError : public std::exception {
public:
    // An empty description takes the standard one for the number.
    explicit VbError(long number, QString description = {}, QString source = {});

    long number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    long number_;
    QString description_;
    QString source_;
    std::string what_;
};

[[noreturn]] void Raise(long number, const QString& description = {}, const QString& source = {});

// The current error, as the platform's Err object holds it: set by a trap when
// it catches an error (and by code that records one), read by the handlers.
struct ErrObject {
    long Number = 0;
    QString Description;
    QString Source;

    void Clear() { *this = ErrObject{}; }
    void Set(const VbError& e);
    [[noreturn]] void Raise() const;
};
ErrObject& Err();

} // namespace vb
