#pragma once
// A small keyed collection of Section elements. Keys are cleaned (every blank
// and ":" removed) and compared trimmed and upper-cased; the operations that
// take a key leave its cleaned form in the caller's variable.

#include <memory>
#include <QList>
#include <QString>

// One element: three values for its user, and its key (cleaned, trimmed and upper-cased).
class Section {
public:
    QString Value1;
    QString Value2;
    QString Value3;
    QString Key;
};

using SectionList = QList<std::shared_ptr<Section>>;

class Sections {
public:
    // Creates a section under the key and answers it; a key that is already
    // there shows "Section <key> already exists", adds nothing and answers null.
    std::shared_ptr<Section> Add(QString& key);
    // Removes the first section of the key; nothing for a blank or unknown key.
    void Delete(QString& key);
    long Count() const { return static_cast<long>(items_.size()); }
    // The first section of the key; null for a blank or unknown key.
    std::shared_ptr<Section> Item(QString& key);
    // The section at a position counted from 1; a position out of range raises 9.
    std::shared_ptr<Section> itemnumber(long position);

    // The sections in the order they were added, for walking them all.
    const SectionList& NewEnum() const { return items_; }
    SectionList::const_iterator begin() const { return items_.cbegin(); }
    SectionList::const_iterator end() const { return items_.cend(); }

    // Whether a section of that collection has the key; any error answers false.
    bool ItemExists(const SectionList& collection, QString& key);

    // The collection's own section, made on first use; ItemExists walks with it,
    // leaving the section found there (null after a walk that found none).
    std::shared_ptr<Section> theSection();

private:
    SectionList items_;
    std::shared_ptr<Section> theSection_;
};
