/*
 * Runs a statement and turns a thrown vb::VbError into its number; other exceptions pass through.
 */
#include "ErrorOf.h"

#include "platform/VbError.h"

namespace tarnwick::test {

long ErrorOf(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const vb::VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace tarnwick::test
