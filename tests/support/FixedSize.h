#pragma once
// Whether a window has the fixed size the program's windows have: a minimum
// and a maximum both equal to its size, so that the user cannot resize it.

#include <gtest/gtest.h>

class QWidget;

namespace tarnwick::test {

// Success when the window's minimum, maximum and size are one; otherwise the
// three sizes, in pixels.
::testing::AssertionResult HasFixedSize(const QWidget& window);

} // namespace tarnwick::test
