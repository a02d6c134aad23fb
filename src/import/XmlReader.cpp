/*
 * Loads an XML document into a grid, one row per record, by walking the same input up to three
 * times. The survey walk finds the records and the field names they repeat; a naming walk follows
 * only if some name is repeated; the filling walk writes the rows. CollectXmlLayout makes the
 * first two and leaves what it learned in a shared plan, which ReadXmlRecords uses to find each
 * field's column. Element numbers must mean the same in every walk, so the later ones start from a
 * copy of the plan's names.
 */
#include "XmlReader.h"

#include "platform/TextGrid.h"
#include "XmlColumnNames.h"
#include "XmlRecordKinds.h"
#include "XmlRecordPlan.h"
#include "XmlWalk.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace listing {

using namespace xmlreading;

namespace {

// ---- The filling reading ----

class Filling {
public:
    static constexpr bool WantsText = true;

    Filling(const XmlRecordPlan& plan, const QStringList& columns, vb::TextGrid& grid,
            Progress& progress)
        : plan_(plan), paths_(plan.paths), grid_(grid), progress_(progress), cells_(columns.size()),
          filled_(columns.size()) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            columnOfName_.insert(columns[i], static_cast<int>(i));
    }

    int Records() const { return records_; }

    void Start(const QXmlStreamReader& reader, OpenElements& open) {
        // Clearing at every start tag means that text_ holds just a leaf's own text when the leaf
        // ends. Text gathered around child elements is not used.
        text_.clear();
        OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        // recordDepth_ also tells whether a record is open. While it is set, a nested element with
        // a record's name is handled as part of the outer record.
        if (recordDepth_ < 0) {
            if (!plan_.IsRecord(element.name, depth)) return;
            recordDepth_ = depth;
            recordLine_ = reader.lineNumber();
            // This counts every record element opened, while records_ counts only rows added. It
            // is at least 1 inside a record, so it never equals the 0 that new ordinalRecords_
            // entries start with.
            ++recordNumber_;
            cells_.fill(QString());
            filled_.fill(false);
            return;
        }
        const int told = plan_.Told(element.name);
        // The class is worked out now because the reader offers attributes only at the start tag;
        // the mark carries it to End.
        if (told >= 0) element.mark = ClassOf(told, open, depth, reader.attributes());
    }

    void Text(QStringView text) { text_ += text; }

    void End(const QXmlStreamReader& reader, OpenElements& open) {
        if (recordDepth_ < 0) return;
        const OpenElement& element = open.last();
        const qsizetype depth = open.size() - 1;
        if (depth == recordDepth_) {
            recordDepth_ = -1;
            // A record element that holds no element is a field of that name, not a listing.
            if (element.holdsElements) AddRow(reader);
            return;
        }
        if (element.holdsElements) return;
        const int column =
            plan_.Told(element.name) >= 0 ? ToldColumn(element.mark) : PlainColumn(element.name);
        // A field without a column is dropped, and the first field to reach a column keeps it.
        // filled_ is needed because that first field may be empty, which the cell alone would not
        // show.
        if (column < 0 || filled_[column]) return;
        filled_[column] = true;
        cells_[column] = text_;
    }

private:
    int PlainColumn(int name) {
        // The list grows up to the number asked for, so each name is looked up once. Numbers from
        // Count() upwards belong to names the plan does not know and get no column.
        for (int known = static_cast<int>(plainColumns_.size()); known <= name; ++known)
            plainColumns_.append(known < plan_.names.Count()
                                     ? columnOfName_.value(plan_.names.Name(known), -1)
                                     : -1);
        return plainColumns_[name];
    }

    // Repeats the choices of Namer::NameGroup for a single element: the same path or -1, the same
    // attributes in the same order, the same key. A group or key the plan lacks gives -1, which
    // ends as no column.
    int ClassOf(int told, OpenElements& open, qsizetype depth,
                const QXmlStreamAttributes& attributes) {
        const int path = plan_.byPath[told] ? PathOf(open, depth - 1, recordDepth_, paths_) : -1;
        const int group = plan_.groups.value(Pair(open[depth].name, path), -1);
        if (group < 0) return -1;
        const Group& chosen = plan_.groupList[group];
        if (chosen.attributes.isEmpty()) return chosen.onlyClass;
        key_.resize(0);
        for (const QString& attribute : chosen.attributes) {
            // Local names are compared and the first match is taken, as in the naming reading,
            // where the first of two attributes with one local name counts.
            const auto found = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const QXmlStreamAttribute& candidate) {
                                                return candidate.name() == attribute;
                                            });
            // With attributes type and unit chosen, an element with type="new" and no unit gives
            // "new", character 0, character 1, character 0.
            if (found == attributes.end())
                key_ += QChar(1);
            else
                key_ += found->value();
            key_ += QChar(0);
        }
        return chosen.classes.value(key_, -1);
    }

    int ToldColumn(int cls) {
        if (cls < 0) return -1;
        if (ordinals_.size() <= cls) {
            ordinals_.resize(cls + 1);
            ordinalRecords_.resize(cls + 1);
            toldColumns_.resize(cls + 1);
        }
        // A class's count is set back when the class is first met in a new record, which saves
        // clearing the counts of all classes for every record.
        if (ordinalRecords_[cls] != recordNumber_) {
            ordinalRecords_[cls] = recordNumber_;
            ordinals_[cls] = 0;
        }
        const int number = ++ordinals_[cls];
        QList<int>& columns = toldColumns_[cls];
        // Numbers in a record start at 1, so position 0 holds the column of number 1. A number the
        // plan has no column for is remembered as -1.
        while (columns.size() < number) {
            const auto name =
                plan_.columns.constFind(Pair(cls, static_cast<int>(columns.size()) + 1));
            columns.append(name == plan_.columns.constEnd() ? -1 : columnOfName_.value(*name, -1));
        }
        return columns[number - 1];
    }

    void AddRow(const QXmlStreamReader& reader) {
        grid_.AddRow();
        grid_.SetRowData(grid_.Rows() - 1, static_cast<long>(recordLine_));
        // cells_ has one entry per column, so every row is complete, with blanks where the record
        // had no field.
        for (qsizetype i = 0; i < cells_.size(); ++i)
            grid_.AppendToLastRow(static_cast<int>(i), cells_[i]);
        if (++records_ % RecordsBetweenProgress == 0) progress_.At(reader, records_);
    }

    const XmlRecordPlan& plan_;
    Paths paths_;
    vb::TextGrid& grid_;
    Progress& progress_;
    QHash<QString, int> columnOfName_;
    QList<int> plainColumns_;              // by element name
    QList<QList<int>> toldColumns_;        // by class and number in the record - 1
    QList<int> ordinals_, ordinalRecords_; // by class: fields of it so far, in which record
    QList<QString> cells_;
    QList<bool> filled_;
    QString text_;
    QString key_;
    qsizetype recordDepth_ = -1;
    qint64 recordLine_ = 0;
    int recordNumber_ = 0;
    int records_ = 0;
};

} // namespace

XmlDocument::XmlDocument(const QByteArray& bytes, QString fileName)
    : input_(std::make_unique<Input>(PrepareInput(bytes))), fileName_(std::move(fileName)) {}

XmlDocument::~XmlDocument() = default;

XmlLayout CollectXmlLayout(const XmlDocument& document, const ReadProgress& progress) {
    auto plan = std::make_shared<XmlRecordPlan>();
    XmlLayout layout;
    // The layout shares this object, so what is written to *plan further down reaches the caller
    // too.
    layout.plan = plan;
    Survey survey;
    {
        Progress first(progress, document, 0);
        Walk(document, plan->names, survey, first);
        first.Done(0);
    }
    const int count = plan->names.Count();
    survey.facts.resize(count);
    if (survey.fieldNames.isEmpty()) {
        // No second walk is needed, but its reading is still reported as done so that the progress
        // covers it.
        Progress(progress, document, 1).Done(0);
        return layout;
    }
    ChooseRecords(survey, plan->names, *plan, layout);

    // The field names inside the records, the serial of each one's first
    // field there, and those that some record holds twice.
    QList<qint64> first(count, -1);
    QList<bool> twice(count);
    // When the document itself is the one record, counts over the whole file tell whether a name
    // is repeated.
    if (plan->documentIsRecord) {
        for (const int name : std::as_const(survey.fieldNames)) {
            first[name] = survey.facts[name].firstField;
            twice[name] = survey.facts[name].fields > 1;
        }
    } else {
        const QList<quint64>& held = survey.holds.Pairs();
        // Each pair has the holding element in its high half and the field name in its low half,
        // and firstHeld runs parallel to the pairs. Only holders chosen as records count; if two
        // kinds hold a name at serials 12 and 5, first becomes 5.
        for (qsizetype i = 0; i < held.size(); ++i) {
            const int name = Low(held[i]);
            const qint64 serial = survey.firstHeld[i];
            if (plan->recordKind[High(held[i])] && (first[name] < 0 || serial < first[name]))
                first[name] = serial;
        }
        for (const quint64 pair : survey.twice.Pairs())
            if (plan->recordKind[High(pair)]) twice[Low(pair)] = true;
    }
    QList<Column> columns;
    QList<int> toldNames;
    plan->told.fill(-1, count);
    for (int name = 0; name < count; ++name) {
        if (first[name] < 0) continue;
        if (twice[name]) {
            // The number stored is the name's index in toldNames, which Namer uses for its lists.
            // It has to be set before the naming walk, which gathers only names with a number of 0
            // or more.
            plan->told[name] = static_cast<int>(toldNames.size());
            toldNames.append(name);
        } else {
            columns.append({first[name], plan->names.Name(name), false, 0});
        }
    }
    if (toldNames.isEmpty()) {
        Progress(progress, document, 1).Done(0);
    } else {
        Paths paths;
        Naming naming(*plan, paths);
        ElementNames names = plan->names;
        Progress second(progress, document, 1);
        Walk(document, names, naming, second);
        second.Done(0);
        // The paths go into the plan after the walk has collected them and before Namer runs,
        // because Namer reads their text from the plan.
        plan->paths = paths;
        Namer namer(naming, *plan, plan->names);
        namer.SetFileName(document.FileName());
        namer.Name(toldNames, columns);
    }

    // Serials put the columns in the order in which their first fields occur in the file, plain
    // names and told ones together.
    std::sort(columns.begin(), columns.end(),
              [](const Column& a, const Column& b) { return a.serial < b.serial; });
    // Names stay distinct even where attribute values read alike once shown.
    QSet<QString> taken;
    for (Column& column : columns) {
        QString name = column.name;
        // If "Price" and "Price (2)" are both taken, another "Price" becomes "Price (3)". The plan
        // receives this final name, since the filling reading goes from key to name to column.
        for (int number = 2; taken.contains(name); ++number)
            name = column.name + QStringLiteral(" (%1)").arg(number);
        taken.insert(name);
        layout.names.append(name);
        if (column.told) plan->columns.insert(column.key, name);
    }
    return layout;
}

void ReadXmlRecords(const XmlDocument& document, const XmlLayout& layout, vb::TextGrid& grid,
                    const ReadProgress& progress) {
    const QStringList& columns = layout.names;
    grid.SetCols(0);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        grid.AddCol();
        grid.SetText(0, static_cast<int>(i), columns[i]);
    }
    // Filling keeps a reference to the plan, so this pointer must live as long as it does, above
    // all when the layout brought no plan and one is collected here.
    const std::shared_ptr<const XmlRecordPlan> plan =
        layout.plan ? layout.plan : CollectXmlLayout(document).plan;
    Progress third(progress, document, XmlReadings - 1);
    Filling filling(*plan, columns, grid, third);
    // Without records the grid keeps just its header texts, and the reading is reported done with
    // 0 rows.
    if (plan->HasRecords()) {
        ElementNames names = plan->names;
        Walk(document, names, filling, third);
    }
    third.Done(filling.Records());
}

} // namespace listing
