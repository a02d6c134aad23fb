#pragma once
// The number of the platform error a statement raises, or 0 when it raises none.

#include <functional>

namespace tarnwick::test {

long ErrorOf(const std::function<void()>& statement);

} // namespace tarnwick::test
