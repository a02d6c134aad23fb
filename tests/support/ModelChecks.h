#pragma once
// Fails the test on every complaint Qt's model tester makes about a model
// while the checks live (rows inserted, removed or reset out of step with
// what the model answers).

#include <gtest/gtest.h>

#include <memory>
#include <QAbstractItemModelTester>
#include <QStringList>

namespace tarnwick::test {

class ModelChecks {
public:
    explicit ModelChecks(QAbstractItemModel* model) {
        complaints_.clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (context.category && QLatin1String(context.category) == "qt.modeltest")
                    complaints_ << message;
                else if (previous_)
                    previous_(type, context, message);
            });
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelChecks() {
        tester_.reset();
        qInstallMessageHandler(previous_);
        for (const QString& complaint : complaints_)
            ADD_FAILURE() << complaint.toStdString();
    }
    ModelChecks(const ModelChecks&) = delete;
    ModelChecks& operator=(const ModelChecks&) = delete;

private:
    static inline QStringList complaints_;
    static inline QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace tarnwick::test
