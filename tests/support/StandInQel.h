#pragma once
// The stand-in appraisal program (qel.exe) running as a separate process for
// one test, in a DDE folder of its own (TARNWICK_DDE_DIR, set for this process
// when the object is made and again when the program starts, unset when the
// object goes), from a state given as JSON (the format of tools/qel/README.md).

#include <gtest/gtest.h>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwick::test {

class StandInQel {
public:
    StandInQel();
    ~StandInQel();
    StandInQel(const StandInQel&) = delete;
    StandInQel& operator=(const StandInQel&) = delete;

    // Writes the state file and starts the program with it (and any further
    // arguments); succeeds once it serves.
    ::testing::AssertionResult Start(const QJsonObject& state, const QStringList& more = {});
    // Starts a given program file with the arguments, in the same DDE folder.
    ::testing::AssertionResult StartProgram(const QString& program, const QStringList& arguments);

    // The state the program holds now, written to its file as well (the admin message "dump").
    QJsonObject Dump() const;
    // Ends the program as a person does; it writes its state on the way out.
    void Quit();
    // Waits for the program to end by itself.
    bool WaitUntilEnded();
    // The state file it was started with, as it reads now.
    QJsonObject SavedState() const;

    QString Folder() const { return sockets_.path(); }
    QString StateFile() const { return files_.filePath(QStringLiteral("state.json")); }
    QString SocketPath() const { return Folder() + QStringLiteral("/qel"); }
    QProcess& Process() { return process_; }

private:
    QTemporaryDir sockets_;
    QTemporaryDir files_;
    QProcess process_;
};

// The state file's JSON, read from disk.
QJsonObject ReadJson(const QString& file);

} // namespace tarnwick::test
