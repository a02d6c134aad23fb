#pragma once
// What the stand-in appraisal program holds: the open reports with their
// form lists and fields, the "ActiveReports" answer, the ordered log of
// pokes, and the faults a test asks for. Read from and written to a JSON
// file (the format is described in README.md).

#include <map>
#include <optional>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct QelPoke {
    QString topic;
    QString item;
    QString text;
};

struct QelReport {
    QString name;
    QString userId;
    QString listForms;
    // Keyed by the upper-cased item, so that "offscrn|11|2" finds "OFFSCRN|11|2";
    // the value keeps the item as first written.
    std::map<QString, std::pair<QString, QString>> fields;
};

struct QelFaults {
    QStringList refuseTopics;
    QStringList refuseRequests;
    QStringList refusePokes;
    int refusePokesAfter = -1; // pokes taken before every further one is refused; -1 never
    int delayMs = 0;           // before answering a request or a poke
    int exitAfterMessages = 0; // conversation messages answered before the program ends; 0 never
};

class QelState {
public:
    // False, with the reason, when the file cannot be read or is not a JSON object.
    bool Load(const QString& file, QString& error);
    void Load(const QJsonObject& state);
    QJsonObject ToJson() const;
    bool Save(const QString& file) const;

    // The conversation: whether a topic is served, a request's answer (none
    // when refused), and whether a poke is taken (and logged).
    bool ServesTopic(const QString& topic) const;
    std::optional<QString> Request(const QString& topic, const QString& item) const;
    bool Poke(const QString& topic, const QString& item, const QString& text);

    QString ActiveReports() const;
    QStringList ReportNames() const;
    const QList<QelPoke>& Pokes() const { return pokes_; }
    const QelFaults& Faults() const { return faults_; }

private:
    const QelReport* FindReport(const QString& topic) const;
    QelReport* FindReport(const QString& topic);

    std::optional<QString> activeReports_;
    QList<QelReport> reports_;
    bool serveEmptyReport_ = false;
    QelReport emptyReport_;
    QelFaults faults_;
    QList<QelPoke> pokes_;
    int pokesTaken_ = 0; // in this run, for refusePokesAfter
};
