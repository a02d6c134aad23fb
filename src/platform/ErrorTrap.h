#pragma once
// The error-trap idiom of the program's procedures.
//
// A procedure arms one trap for its body. Each statement that can fail runs
// through the trap; when it raises, the trap records the error as the current
// error (Err) and asks the procedure's handler what to do:
//   Retry      - run the failing statement again,
//   Skip       - go on with the statement after it,
//   Leave      - end the procedure quietly; a function returns what it holds,
//   RaiseAgain - raise the same error to the caller.
//
//     bool result = false;
//     vb::Trapped(handler, [&](vb::Trap& trap) {
//         trap.run([&] { result = SomethingThatMayFail(); });
//         trap.run([&] { MoreWork(); });
//     });
//     return result;
//
// Statements outside trap.run() are not trapped: their errors go to the caller.

#include "VbError.h"

#include <functional>
#include <utility>

namespace vb {

enum TrapAnswer : int { Retry = 0, Skip = 1, Leave = 2, RaiseAgain = 3 };

class Trap {
public:
    // Answers a caught error with one of the TrapAnswer codes; any other value raises again.
    using Handler = std::function<int(const VbError&)>;

    explicit Trap(Handler handler) : handler_(std::move(handler)) {}
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;

    template <class Statement> void run(Statement&& statement) {
        for (;;) {
            try {
                statement();
                return;
            } catch (const VbError& error) {
                Err().Set(error);
                switch (handler_(error)) {
                case Retry:
                    continue;
                case Skip:
                    return;
                case Leave:
                    throw LeaveSignal{this};
                default:
                    throw;
                }
            }
        }
    }

private:
    struct LeaveSignal {
        const Trap* trap;
    };
    template <class Body> friend void Trapped(Handler handler, Body&& body);

    Handler handler_;
};

// Runs a procedure body with its trap armed; leaving quietly returns normally.
template <class Body> void Trapped(Trap::Handler handler, Body&& body) {
    Trap trap(std::move(handler));
    try {
        body(trap);
    } catch (const Trap::LeaveSignal& signal) {
        if (signal.trap != &trap) throw;
    }
}

} // namespace vb
