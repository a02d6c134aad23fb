#pragma once
// This test program run again as a second process, to play another running
// copy of the program: one of its disabled tests is the copy, which says it
// is ready and lives until its input closes, as the program's copy would
// until it is ended.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace tarnwick::test {

class CopyOfThisProgram {
public:
    CopyOfThisProgram() = default;
    CopyOfThisProgram(const CopyOfThisProgram&) = delete;
    CopyOfThisProgram& operator=(const CopyOfThisProgram&) = delete;
    ~CopyOfThisProgram() { End(); }

    // Runs the disabled test "Suite.DISABLED_Name" headless with the given
    // variables added to this process's environment, and waits until it is ready.
    // Fails the calling test when it does not start.
    void Start(const QString& disabledTest, const QProcessEnvironment& variables);
    // Ends it the way the copy ends: its input closes.
    void End();

    QProcess& Process() { return process_; }

private:
    QProcess process_;
};

// The copy's side: says it is ready, then runs events until its input closes
// (at most a minute, so that it never outlives a test run).
void RunAsCopyUntilInputCloses();
// The copy's side, for a copy that goes on with work of its own: says it is ready.
void SayReadyAsCopy();

} // namespace tarnwick::test
