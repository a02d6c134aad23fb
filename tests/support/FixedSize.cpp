/*
 * Checks a window's size limits against its present size and, on failure, reports all three.
 */
#include "FixedSize.h"

#include <QWidget>

namespace tarnwick::test {

namespace {
std::string Text(const QSize& size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}
} // namespace

::testing::AssertionResult HasFixedSize(const QWidget& window) {
    // Both limits must match in both directions: a 300x200 window with a maximum of 400x200 fails.
    if (window.minimumSize() == window.size() && window.maximumSize() == window.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.objectName().toStdString() << " can be resized: minimum "
           << Text(window.minimumSize()) << ", maximum " << Text(window.maximumSize()) << ", size "
           << Text(window.size());
}

} // namespace tarnwick::test
