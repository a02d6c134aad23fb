#include "QelFailure.h"

#include "platform/VbError.h"

QString QelFailureReason(const vb::VbError& error) {
    switch (error.number()) {
    case vb::ErrNo::DdeNoAnswer:
        return QStringLiteral("the appraisal program is no longer running");
    case vb::ErrNo::DdeRefused:
        return QStringLiteral("the appraisal program refused it");
    case vb::ErrNo::DdeTimeout:
        return QStringLiteral("the appraisal program did not answer in time");
    default:
        return error.description();
    }
}

QString QelSkippedReason() {
    return QStringLiteral("the appraisal program did not take it");
}
