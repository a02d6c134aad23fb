// The keyed section collection: cleaned keys, its duplicate-key message,
// look-ups by key and by position, deletion and the existence test.

#include "common/Sections.h"
#include "common/ErrReport.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

using vb::DialogScript;

namespace {

// Each test gets its own fixture object and so begins with an empty collection.
class SectionsTest : public tarnwick::test::DriveTest {
protected:
    // Adds under each key, as a caller would with its own variables.
    void AddAll(const QStringList& keys) {
        // The key is copied out of the list because Add rewrites the string it is given. A failed
        // assertion here leaves only this helper, and the test itself goes on.
        for (QString key : keys)
            ASSERT_NE(sections_.Add(key), nullptr) << key.toStdString();
    }
    // Reads the stored keys in the order of the collection, so one comparison checks both content
    // and order.
    QStringList Keys() const {
        QStringList keys;
        for (const auto& section : sections_)
            keys << section->Key;
        return keys;
    }

    Sections sections_;
};

} // namespace

TEST_F(SectionsTest, AddCleansTheKeyAndKeepsTheOrder) {
    // Cleaning takes out the blanks and the colon but keeps the case; only the key stored in the
    // section is in capitals.
    QString key = QStringLiteral(" Comp: Sale 1 ");
    const auto added = sections_.Add(key);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(key, "CompSale1") << "the caller's key is left cleaned";
    EXPECT_EQ(added->Key, "COMPSALE1");
    EXPECT_EQ(ErrContext, "Add");

    // "b" goes in before "a" and stays there: the collection does not sort.
    AddAll({"b", "a"});
    EXPECT_EQ(sections_.Count(), 3);
    EXPECT_EQ(Keys(), QStringList({"COMPSALE1", "B", "A"}));
    EXPECT_EQ(sections_.NewEnum().size(), 3);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(SectionsTest, ADuplicateKeyIsRefusedWithAMessage) {
    AddAll({"Comp Sale"});
    // Cleans to "compsale", which matches the stored COMPSALE. The message shows the cleaned key
    // in the caller's own case.
    QString again = QStringLiteral("comp:sale");
    DialogScript::Answer(vb::vbOK);
    EXPECT_EQ(sections_.Add(again), nullptr);

    EXPECT_EQ(sections_.Count(), 1);
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Section compsale already exists");
    EXPECT_EQ(shown[0].title, "Tarnwick");
    EXPECT_EQ(shown[0].style, vb::vbOKOnly);
}

TEST_F(SectionsTest, ItemFindsByCleanedKeyOrGivesNothing) {
    AddAll({"Subject", "Comp 1"});
    QString key = QStringLiteral(" comp:1 ");
    const auto found = sections_.Item(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Key, "COMP1");
    EXPECT_EQ(key, "comp1");
    EXPECT_EQ(ErrContext, "Item");

    // A key that is unknown, blank or null gives a null pointer and raises nothing. The loop
    // variable is a copy because Item cleans its argument in place.
    for (QString missing : {QStringLiteral("Comp 2"), QStringLiteral("  "), QString()})
        EXPECT_EQ(sections_.Item(missing), nullptr) << missing.toStdString();
}

TEST_F(SectionsTest, ItemNumberCountsFromOneAndRaisesOutOfRange) {
    AddAll({"first", "second"});
    EXPECT_EQ(sections_.itemnumber(1)->Key, "FIRST");
    EXPECT_EQ(sections_.itemnumber(2)->Key, "SECOND");
    // With two sections these positions lie just below, just above and well below the range.
    // Unlike Item, a miss here is an error that the caller must handle.
    for (long position : {0L, 3L, -1L}) {
        try {
            sections_.itemnumber(position);
            ADD_FAILURE() << position << " did not reach the caller";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), vb::ErrNo::SubscriptOutOfRange);
        }
        EXPECT_EQ(ErrContext, "itemnumber");
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(SectionsTest, DeleteRemovesTheFirstSectionOfTheKey) {
    AddAll({"a", "b", "c"});
    QString key = QStringLiteral(" B: ");
    sections_.Delete(key);
    EXPECT_EQ(key, "B");
    EXPECT_EQ(ErrContext, "Delete");
    EXPECT_EQ(Keys(), QStringList({"A", "C"}));

    // "b" has already been deleted, the blank cleans to nothing and "zz" was never added. Each is
    // passed over without an error or a box.
    for (QString nothing : {QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("zz")})
        sections_.Delete(nothing);
    EXPECT_EQ(Keys(), QStringList({"A", "C"}));
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(SectionsTest, ItemExistsWalksAnyCollectionWithItsOwnSection) {
    AddAll({"Subject", "Comp 1", "Comp 2"});
    QString key = QStringLiteral("comp: 1");
    // The walk goes over the list passed in, yet it leaves its last section in the collection,
    // where theSection finds it.
    EXPECT_TRUE(sections_.ItemExists(sections_.NewEnum(), key));
    EXPECT_EQ(key, "comp1");
    EXPECT_EQ(ErrContext, "Itemexists");
    EXPECT_EQ(sections_.theSection()->Key, "COMP1") << "the walk stopped at the section found";

    QString missing = QStringLiteral("Comp 3");
    EXPECT_FALSE(sections_.ItemExists(sections_.NewEnum(), missing));
    // The section is created once and then kept, so the second call returns the same object.
    const auto fresh = sections_.theSection();
    EXPECT_TRUE(fresh->Key.isEmpty()) << "a walk that found nothing leaves a new section";
    EXPECT_EQ(sections_.theSection(), fresh);

    SectionList broken = sections_.NewEnum();
    // The null stands before the section looked for, so the walk fails on it before it can reach
    // "Subject", which is in the list.
    broken.prepend(nullptr);
    QString any = QStringLiteral("Subject");
    EXPECT_FALSE(sections_.ItemExists(broken, any)) << "an error answers false";
}
