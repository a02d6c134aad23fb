#pragma once
// A hook that an object raises: the program's own handler, set by assignment,
// and any number of listeners (bound controls), which run before it.
//
//  - A handler or listener may replace the handler, add or remove listeners,
//    or raise the hook again while it runs; a listener removed meanwhile is
//    not called any more.
//  - A listener stays until its subscription is dropped; dropping it after
//    the hook's owner has gone is harmless.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vb {

// Holds a listener on a hook; the listener leaves when this is destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
    Subscription(Subscription&& other) noexcept : leave_(std::exchange(other.leave_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Leave();
            leave_ = std::exchange(other.leave_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Leave(); }

    void Leave() {
        if (auto leave = std::exchange(leave_, nullptr)) leave();
    }

private:
    std::function<void()> leave_;
};

template <class... Args> class Hook {
public:
    using Handler = std::function<void(Args...)>;

    Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    Hook& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }

    [[nodiscard]] Subscription Listen(Handler listener) {
        const int id = ++listeners_->lastId;
        listeners_->entries.emplace_back(id, std::move(listener));
        return Subscription([weak = std::weak_ptr<Listeners>(listeners_), id] {
            if (const auto listeners = weak.lock())
                std::erase_if(listeners->entries,
                              [id](const auto& entry) { return entry.first == id; });
        });
    }

    void operator()(Args... args) const {
        std::vector<int> ids;
        for (const auto& entry : listeners_->entries)
            ids.push_back(entry.first);
        for (const int id : ids) {
            Handler listener; // a copy: the listener may remove itself while it runs
            for (const auto& entry : listeners_->entries)
                if (entry.first == id) listener = entry.second;
            if (listener) listener(args...);
        }
        if (handler_) {
            const Handler handler = handler_; // the handler may replace itself
            handler(args...);
        }
    }

private:
    struct Listeners {
        int lastId = 0;
        std::vector<std::pair<int, Handler>> entries;
    };
    Handler handler_;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

} // namespace vb
