// A record set's hook shared by bound controls and the program: who runs
// first, and listeners that leave while the hook runs or after its owner went.

#include "platform/Hook.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QStringList>

TEST(HookTest, ListenersRunBeforeTheHandlerAndOneThatLeftMeanwhileIsNotCalled) {
    vb::Hook<int> hook;
    QStringList calls;
    std::optional<vb::Subscription> second;
    vb::Subscription first = hook.Listen([&](int n) {
        calls << QStringLiteral("first %1").arg(n);
        second.reset(); // a control destroyed by another one's handler
    });
    second = hook.Listen([&](int n) { calls << QStringLiteral("second %1").arg(n); });
    hook = [&](int n) {
        calls << QStringLiteral("handler %1").arg(n);
        hook = [&](int m) { calls << QStringLiteral("replaced %1").arg(m); };
    };
    hook(1);
    hook(2);
    EXPECT_EQ(calls, (QStringList{"first 1", "handler 1", "first 2", "replaced 2"}));
}

TEST(HookTest, ASubscriptionMayOutliveItsHook) {
    auto hook = std::make_unique<vb::Hook<>>();
    int calls = 0;
    vb::Subscription subscription = hook->Listen([&] { ++calls; });
    (*hook)();
    hook.reset();
    subscription.Leave();
    EXPECT_EQ(calls, 1);
}
