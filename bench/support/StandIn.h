#pragma once
// The stand-in appraisal program (qel.exe) as its own process for a
// benchmark run, in a socket folder of its own (TARNWICK_DDE_DIR is set for
// this process), serving the given state (tools/qel/README.md); killed when
// the object goes.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tarnwick::bench {

class StandIn {
public:
    StandIn(const QString& program, const QJsonObject& state);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    QTemporaryDir folder_;
    QProcess process_;
};

} // namespace tarnwick::bench
