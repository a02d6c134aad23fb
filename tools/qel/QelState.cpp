/*
 * Holds the reports, the faults and the poke log in memory, fills them from JSON and writes them
 * back, and answers requests and pokes from them. Request and Poke both go through ServesTopic
 * first, which looks the topic up with FindReport, so a topic that passes and is not "Query" has a
 * report behind it. A taken poke changes a field of that report, so later requests read the new
 * text, and it joins the log that ToJson writes out.
 */
#include "QelState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString QueryTopic = QStringLiteral("Query");

// Topics, items and refusal lists are all compared this way, so " query " is the same topic as
// "Query".
bool Same(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool Listed(const QStringList& names, const QString& name) {
    for (const QString& listed : names)
        if (Same(listed, name)) return true;
    return false;
}

// A missing or non-array value gives an empty list, so an absent refusal list refuses nothing. An
// entry that is not a string becomes an empty text.
QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& entry : value.toArray())
        strings << entry.toString();
    return strings;
}

QelReport ReportFrom(const QJsonObject& json) {
    QelReport report;
    report.name = json.value(QStringLiteral("name")).toString();
    report.userId = json.value(QStringLiteral("userId")).toString();
    report.listForms = json.value(QStringLiteral("listForms")).toString();
    const QJsonObject fields = json.value(QStringLiteral("fields")).toObject();
    // Keys that differ only in case share one entry, and the one iterated last wins.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        report.fields[field.key().toUpper()] = {field.key(), field.value().toString()};
    return report;
}

QJsonObject ToJson(const QelReport& report) {
    QJsonObject fields;
    // Writes the item as first spelled rather than the upper-cased key, so its spelling survives a
    // load and a save.
    for (const auto& [upper, field] : report.fields)
        fields.insert(field.first, field.second);
    return {{QStringLiteral("name"), report.name},
            {QStringLiteral("userId"), report.userId},
            {QStringLiteral("listForms"), report.listForms},
            {QStringLiteral("fields"), fields}};
}

} // namespace

bool QelState::Load(const QString& file, QString& error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &parse);
    // The state is replaced only after this check, so a failed load leaves it as it was. Valid
    // JSON such as an array sets no parse error, hence the separate text.
    if (!document.isObject()) {
        error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                        : QStringLiteral("not a JSON object");
        return false;
    }
    Load(document.object());
    return true;
}

// Starts from a fresh state, so nothing of an earlier load remains. That also sets pokesTaken_ to
// 0, and the pokes read below fill only the log: they do not count toward refusePokesAfter.
void QelState::Load(const QJsonObject& state) {
    *this = QelState();
    // An empty text given here is still a fixed answer; only a missing key lets ActiveReports
    // build one from the reports.
    if (state.contains(QStringLiteral("activeReports")))
        activeReports_ = state.value(QStringLiteral("activeReports")).toString();
    for (const QJsonValue& report : state.value(QStringLiteral("reports")).toArray())
        reports_ << ReportFrom(report.toObject());
    serveEmptyReport_ = state.value(QStringLiteral("serveEmptyReport")).toBool();

    const QJsonObject faults = state.value(QStringLiteral("faults")).toObject();
    faults_.refuseTopics = Strings(faults.value(QStringLiteral("refuseTopics")));
    faults_.refuseRequests = Strings(faults.value(QStringLiteral("refuseRequests")));
    faults_.refusePokes = Strings(faults.value(QStringLiteral("refusePokes")));
    // The fallback must be negative, since 0 would refuse even the first poke.
    faults_.refusePokesAfter = faults.value(QStringLiteral("refusePokesAfter")).toInt(-1);
    faults_.delayMs = faults.value(QStringLiteral("delayMs")).toInt(0);
    faults_.exitAfterMessages = faults.value(QStringLiteral("exitAfterMessages")).toInt(0);

    for (const QJsonValue& entry : state.value(QStringLiteral("pokes")).toArray()) {
        const QJsonObject poke = entry.toObject();
        pokes_ << QelPoke{poke.value(QStringLiteral("topic")).toString(),
                          poke.value(QStringLiteral("item")).toString(),
                          poke.value(QStringLiteral("text")).toString()};
    }
}

QJsonObject QelState::ToJson() const {
    QJsonObject state;
    // Left out when unset, so that a reload still builds the answer from the reports.
    if (activeReports_) state.insert(QStringLiteral("activeReports"), *activeReports_);
    QJsonArray reports;
    // The leading :: reaches the helper above, which the member of the same name hides.
    for (const QelReport& report : reports_)
        reports.append(::ToJson(report));
    state.insert(QStringLiteral("reports"), reports);
    state.insert(QStringLiteral("serveEmptyReport"), serveEmptyReport_);
    state.insert(
        QStringLiteral("faults"),
        QJsonObject{
            {QStringLiteral("refuseTopics"), QJsonArray::fromStringList(faults_.refuseTopics)},
            {QStringLiteral("refuseRequests"), QJsonArray::fromStringList(faults_.refuseRequests)},
            {QStringLiteral("refusePokes"), QJsonArray::fromStringList(faults_.refusePokes)},
            {QStringLiteral("refusePokesAfter"), faults_.refusePokesAfter},
            {QStringLiteral("delayMs"), faults_.delayMs},
            {QStringLiteral("exitAfterMessages"), faults_.exitAfterMessages}});
    QJsonArray pokes;
    for (const QelPoke& poke : pokes_)
        pokes.append(QJsonObject{{QStringLiteral("topic"), poke.topic},
                                 {QStringLiteral("item"), poke.item},
                                 {QStringLiteral("text"), poke.text}});
    state.insert(QStringLiteral("pokes"), pokes);
    return state;
}

bool QelState::Save(const QString& file) const {
    // Written whole or not at all, so a reader never sees half a state.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(QJsonDocument(ToJson()).toJson(QJsonDocument::Indented));
    // A failed write makes commit fail too, so this one result covers both steps.
    return out.commit();
}

// Every name gets a comma after it, the last one included: reports "A" and "B" give "A,B,".
QString QelState::ActiveReports() const {
    if (activeReports_) return *activeReports_;
    if (reports_.isEmpty()) return QStringLiteral("none");
    QString answer;
    for (const QelReport& report : reports_)
        answer += report.name + QLatin1Char(',');
    return answer;
}

QStringList QelState::ReportNames() const {
    QStringList names;
    for (const QelReport& report : reports_)
        names << report.name;
    return names;
}

// A blank topic is served only with serveEmptyReport_ set: by the first report with a blank name,
// else by emptyReport_, which stays outside reports_ and so appears in neither ReportNames nor
// ToJson. The pointer refers into the state and must not be kept across a Load.
const QelReport* QelState::FindReport(const QString& topic) const {
    if (topic.trimmed().isEmpty()) {
        for (const QelReport& report : reports_)
            if (serveEmptyReport_ && report.name.trimmed().isEmpty()) return &report;
        return serveEmptyReport_ ? &emptyReport_ : nullptr;
    }
    for (const QelReport& report : reports_)
        if (Same(report.name, topic)) return &report;
    return nullptr;
}

// Casting const away is sound because this overload runs only on a non-const state.
QelReport* QelState::FindReport(const QString& topic) {
    return const_cast<QelReport*>(std::as_const(*this).FindReport(topic));
}

// Refusal comes first, so a fault can close "Query" as well as an open report.
bool QelState::ServesTopic(const QString& topic) const {
    if (Listed(faults_.refuseTopics, topic)) return false;
    return Same(topic, QueryTopic) || FindReport(topic) != nullptr;
}

std::optional<QString> QelState::Request(const QString& topic, const QString& item) const {
    if (!ServesTopic(topic) || Listed(faults_.refuseRequests, item)) return std::nullopt;
    if (Same(topic, QueryTopic)) {
        if (Same(item, QStringLiteral("ActiveReports"))) return ActiveReports();
        return std::nullopt;
    }
    // Not null here: ServesTopic passed and the "Query" case has already returned.
    const QelReport* report = FindReport(topic);
    if (Same(item, QStringLiteral("UserID"))) return report->userId;
    if (Same(item, QStringLiteral("ListForms"))) return report->listForms;
    // Any form|field|occurrence item answers, an unset one with an empty text.
    if (!item.contains(QLatin1Char('|'))) return std::nullopt;
    const auto field = report->fields.find(item.trimmed().toUpper());
    return field == report->fields.end() ? QString() : field->second.second;
}

bool QelState::Poke(const QString& topic, const QString& item, const QString& text) {
    if (!ServesTopic(topic) || Same(topic, QueryTopic)) return false;
    if (Listed(faults_.refusePokes, item) || !item.contains(QLatin1Char('|'))) return false;
    // With refusePokesAfter at 2, the pokes that find pokesTaken_ at 0 and 1 are taken and the
    // next finds 2 and is refused. Refused pokes return before the count goes up.
    if (faults_.refusePokesAfter >= 0 && pokesTaken_ >= faults_.refusePokesAfter) return false;
    QelReport* report = FindReport(topic);
    // Creates the entry when the item is new; its spelling is set only then, and later pokes
    // replace just the text.
    auto& field = report->fields[item.trimmed().toUpper()];
    if (field.first.isEmpty()) field.first = item.trimmed();
    field.second = text;
    pokes_ << QelPoke{topic, item, text};
    ++pokesTaken_;
    return true;
}
