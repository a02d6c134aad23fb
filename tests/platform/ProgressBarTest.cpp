// The progress bar: Min, Max and Value with the platform's refusals, and an
// empty range drawn as an empty bar rather than Qt's busy animation.

#include "platform/ProgressBar.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <functional>

using tarnwick::test::ErrorOf;

namespace {

// What Qt draws: busy when its range is empty, else the share filled.
std::string Drawn(const QProgressBar& bar) {
    if (bar.minimum() == bar.maximum()) return "busy";
    return std::to_string(bar.value() - bar.minimum()) + "/" +
           std::to_string(bar.maximum() - bar.minimum());
}

} // namespace

TEST(ProgressBarTest, ValuesOutsideTheRangeAreRefusedAndAnEmptyRangeIsAnEmptyBar) {
    vb::ProgressBar bar(nullptr, "pbLoadStatus");
    EXPECT_FALSE(bar.isTextVisible());
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);

    // A load of one data row: Max 0 ... the bar is empty, not busy, until it moves.
    bar.setMax(0);
    EXPECT_EQ(Drawn(bar), "0/1");
    bar.setValue(0);
    EXPECT_EQ(Drawn(bar), "0/1");

    bar.setMax(200000);
    bar.setValue(50000);
    EXPECT_EQ(Drawn(bar), "50000/200000");
    EXPECT_EQ(bar.Value(), 50000);

    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case refused[] = {
        {"a value above Max", [&] { bar.setValue(200001); }},
        {"a value below Min", [&] { bar.setValue(-1); }},
        {"a Min above Max", [&] { bar.setMin(200001); }},
        {"a Max below Min", [&] { bar.setMax(-1); }},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(ErrorOf(c.set), vb::ErrNo::InvalidPropertyValue) << c.what;
        EXPECT_EQ(Drawn(bar), "50000/200000") << c.what << " changed the bar";
    }

    // A range narrowed under the value takes the value with it.
    bar.setMin(10);
    bar.setMax(20);
    EXPECT_EQ(bar.Value(), 20);
    EXPECT_EQ(Drawn(bar), "10/10");
    bar.setMin(20);
    EXPECT_EQ(Drawn(bar), "0/1");

    bar.setVisible(false);
    EXPECT_FALSE(bar.Visible());
    bar.setVisible(true);
    EXPECT_TRUE(bar.Visible());
}
