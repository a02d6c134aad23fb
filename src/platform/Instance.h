#pragma once
// The second-copy test of the program: a per-user lock that the first copy
// takes at start, and a question that a later copy asks the running one over
// a local socket: does one of your windows have this caption?
//
// The lock and the socket live in the user's runtime folder under the name
// "tarnwick", or the name in TARNWICK_INSTANCE_NAME (tests give each run its own).

#include <QString>

namespace vb::Instance {

// Takes the lock when no other copy holds it and then answers later copies'
// questions. main() calls it once at start; calling it again does nothing
// until Stop().
void Start();

// Another copy of the program was running for this user when this one started.
bool PrevInstance();

// Whether the running copy has a top-level window (shown or hidden) whose
// caption is this one, without regard to case. False when this copy is the
// first, or the running copy does not answer.
bool RunningCopyHasWindow(const QString& caption);

// Whether a top-level window with this caption exists on the desktop (shown
// or hidden, without regard to case): one of this program's own, or one of
// the running copy's.
bool FindWindow(const QString& caption);

// Gives up the lock and stops answering.
void Stop();

} // namespace vb::Instance
