// The record editor's address boxes and its help panel, worked as a user
// works them: the cities remembered in KVT.INI while a city, state and ZIP
// are typed or chosen from the list, the state check, and the help of the
// focused value box with the colour it takes.

#include "RecordEditorWindow.h"

#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/DialogScript.h"
#include "platform/RichTextBox.h"
#include "platform/TextBox.h"
#include "workbench/frmEdit.h"
#include "workbench/frmMain.h"
#include "workbench/Globals.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using tarnwick::test::RecordEditorWindow;

// Texts in failures as texts.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The colours hold red in the lowest byte, then green, then blue: 0xC0C0FF is red FF with green
// and blue C0, and 0xC0FFFF adds full green, which makes yellow.
constexpr long White = 0xFFFFFF;
constexpr long LightRed = 0xC0C0FF;
constexpr long LightYellow = 0xC0FFFF;
constexpr long NeutralPanel = 0x80000000;

// Serves as both CENTRALKEY and ADDRESS of the listing. It is pasted between single quotes into
// the INSERT, so it must not contain an apostrophe.
const QString ListingKey = QStringLiteral("1 MAIN ST");
// WriteFile and ReadFile take this path as it stands; calls to QFile need it mapped through Host
// first.
const QString SettingsFile = QStringLiteral("Appraise/KVT.INI");

// Each test writes its settings file if it needs a special one, connects to a one-row Ledgerly,
// and then works the editor inside the lambda given to Edit. Checks after Edit look at what is
// left in the database and the settings file. RememberedCities reads the settings file, while
// Items reads the combo box, so comparing the two shows whether the list follows the file.
class RecordEditorAddressAndHelpTest : public RecordEditorWindow {
protected:
    // One listing under ListingKey with the given CITY, ST, ZIP, SALEDATE and
    // SELLINGPR (SQL literals), the main window connected to it on the
    // effective date 12/15/2009.
    void ConnectToListing(const QString& fileName, const QString& city, const QString& state,
                          const QString& zip, const QString& saleDate = "'1900-01-01'",
                          const QString& salePrice = "NULL") {
        // The values go into the statement without added quotes, so a caller passes 'IL' with its
        // quotes, the bare word NULL, or a whole SQL expression.
        MakeLedgerly(fileName,
                     "INSERT INTO COMPS (CENTRALKEY, ADDRESS, CITY, ST, ZIP, ORIGLISTDATE, "
                     "ORIGLISTPRICE, SALEDATE, SELLINGPR) VALUES ('" +
                         ListingKey + "', '" + ListingKey + "', " + city + ", " + state + ", " +
                         zip + ", '2009-06-01', 250000, " + saleDate + ", " + salePrice + ");");
        frmMain& main = Connect(fileName);
        main.txtBaseDate->setText("12/15/2009");
        QApplication::processEvents();
        // An ASSERT in a helper returns from the helper alone; the calling test carries on after a
        // failure here.
        ASSERT_EQ(EffectiveDate, vb::Date::FromYMD(2009, 12, 15));
    }

    // The list's items in order.
    static QStringList Items(const vb::ComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The user picks an item of the list, as a click on it raises the choice.
    static void Choose(vb::ComboBox* combo, const QString& item) {
        // findText gives -1 for an item that is not in the list, and the assertion below then
        // returns before that index is used.
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString() << " is in the list";
        // Setting the index from code does not raise activated in Qt, so the signal is emitted by
        // hand. The index is set first so that a handler reading the current item finds the chosen
        // one.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }

    // Events are processed before returning, so that work queued by the focus change is done when
    // the caller checks the boxes.
    static void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // The bars keep empty boxes visible: a city and state without a ZIP read "Springfield|IL|".
    static QString Address(const frmEdit& editor) {
        return editor.txtCity->Text() + "|" + editor.txtState->Text() + "|" + editor.txtZip->Text();
    }
};

// ---- The remembered cities ----

TEST_F(RecordEditorAddressAndHelpTest, TypingACityRemembersEachBeginningOnce) {
    ConnectToListing("CITIES.MDB", "NULL", "'IL'", "'62701'");
    // One entry for each letter typed, since the city is remembered on every change: six letters
    // of "Spring" give six entries, with the state and ZIP boxes as they stand and two spaces
    // before the ZIP.
    const QStringList typed = {"S, IL  62701",    "Sp, IL  62701",    "Spr, IL  62701",
                               "Spri, IL  62701", "Sprin, IL  62701", "Spring, IL  62701"};
    Edit(ListingKey, [&](frmEdit& editor) {
        EXPECT_TRUE(RememberedCities().isEmpty()) << "no city yet, nothing remembered";
        EXPECT_EQ(editor.cboCity->count(), 0);
        Enter(editor.txtCity, "Spring");
        EXPECT_EQ(RememberedCities(), typed);
        EXPECT_EQ(Items(editor.cboCity), typed) << "the list is filled from the settings file";
        EXPECT_FALSE(editor.cboCity->isVisible()) << "the list is shown only with /V";
        Tab(editor);
    });
    ASSERT_EQ(StoredRow(ListingKey, "CITY"), "Spring");

    // Opened again on the same city, then typed over with the same letters.
    Edit(ListingKey, [&](frmEdit& editor) {
        EXPECT_EQ(Address(editor), "Spring|IL|62701");
        // The binding's fill is remembered as it goes, with what the boxes hold at each step.
        const QStringList opened = RememberedCities();
        // Reopening may append entries of its own, so the six typed ones are compared as the start
        // of the list.
        EXPECT_EQ(opened.mid(0, typed.size()), typed);
        // removeDuplicates returns how many items it took out. It works on a temporary copy,
        // because the opened list is still needed unchanged below.
        EXPECT_EQ(QStringList(opened).removeDuplicates(), 0) << "nothing is remembered twice";
        Enter(editor.txtCity, "Spring");
        EXPECT_EQ(RememberedCities(), opened) << "every beginning is known already";
    });
}

TEST_F(RecordEditorAddressAndHelpTest, ChoosingARememberedCityFillsTheBoxesAndRecordsTheWayThere) {
    // The seeded CITY1 carries a state and ZIP different from the record's, so choosing it has to
    // change all three boxes.
    WriteFile(SettingsFile, "[DIRECTORIES]\r\nAPPDIR=C:\\KVT\r\n[CONFIG]\r\nADDZEROES=1\r\n"
                            "[CITIES]\r\nCITY1=Newark, NJ  07102\r\n");
    ConnectToListing("CHOICE.MDB", "NULL", "'DE'", "'19901'");
    Edit(ListingKey, [&](frmEdit& editor) {
        Enter(editor.txtCity, "Dover"); // writes new entries, which fill the list
        const QStringList dover = {"Newark, NJ  07102", "D, DE  19901",    "Do, DE  19901",
                                   "Dov, DE  19901",    "Dove, DE  19901", "Dover, DE  19901"};
        ASSERT_EQ(RememberedCities(), dover);
        ASSERT_EQ(Items(editor.cboCity), dover);

        struct Step {
            const char* what;
            const char* typedState; // typed into the state box before the choice, if any
            const char* chosen;
            const char* boxes; // city|state|ZIP after the choice
            QStringList added; // the entries the choice wrote, in order
        };
        // The boxes change one after another, city, state, ZIP, and each change is remembered.
        // From Dover|DE|19901, choosing Newark passes through "Newark, DE  19901" and "Newark, NJ
        // 19901" and ends on the known CITY1, so two entries are new. In the second step "Dover,
        // ZZ  07102" is left out, "Dover, DE  07102" is new and "Dover, DE  19901" is known. The
        // third step repeats the first path and adds nothing.
        const Step steps[] = {
            {"the chosen city with the old state and ZIP, then with its state and the old ZIP",
             nullptr,
             "Newark, NJ  07102",
             "Newark|NJ|07102",
             {"Newark, DE  19901", "Newark, NJ  19901"}},
            {"an old state that is no code is not recorded",
             "ZZ",
             "Dover, DE  19901",
             "Dover|DE|19901",
             {"Dover, DE  07102"}},
            {"combinations that are known already are not recorded again",
             nullptr,
             "Newark, NJ  07102",
             "Newark|NJ|07102",
             {}},
        };
        // The steps build on each other: each starts from the boxes and entries the one before
        // left behind, so their order cannot be changed.
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.typedState) Enter(editor.txtState, step.typedState);
            // Taken after the state is typed, so that the comparison below counts what the choice
            // itself wrote.
            const QStringList before = RememberedCities();
            Choose(editor.cboCity, step.chosen);
            EXPECT_EQ(Address(editor), step.boxes);
            EXPECT_EQ(RememberedCities(), before + step.added);
            if (!step.added.isEmpty()) {
                EXPECT_EQ(Items(editor.cboCity), RememberedCities()) << "the list is refilled";
            }
        }
    });
    EXPECT_EQ(StoredRow(ListingKey, "CITY, ST, ZIP"), "Newark|NJ|07102")
        << "the choice is the user's";
}

TEST_F(RecordEditorAddressAndHelpTest, ARememberedCityWithoutAZipKeepsItsState) {
    // Opening a record remembers its city and state before its ZIP is filled in.
    WriteFile(SettingsFile, "[CONFIG]\r\nADDZEROES=1\r\n[CITIES]\r\nCITY1=Springfield, IL\r\n");
    ConnectToListing("NOZIP.MDB", "NULL", "'DE'", "'19901'");
    Edit(ListingKey, [&](frmEdit& editor) {
        Enter(editor.txtCity, "X"); // a new entry fills the list
        Choose(editor.cboCity, "Springfield, IL");
        // The chosen entry has no ZIP, so the old 19901 must go from its box and not stay beside a
        // city it does not belong to.
        EXPECT_EQ(Address(editor), "Springfield|IL|");
        // After "X", the choice passes through Springfield with DE and then with IL, both still
        // with the old ZIP. Emptying the ZIP gives "Springfield, IL", which is CITY1 already and
        // is not added again.
        EXPECT_EQ(RememberedCities(),
                  (QStringList{"Springfield, IL", "X, DE  19901", "Springfield, DE  19901",
                               "Springfield, IL  19901"}));
        Click(editor.cmdOK);
    });
}

TEST_F(RecordEditorAddressAndHelpTest, WithoutASettingsFileNoCityIsRemembered) {
    ConnectToListing("NOINI.MDB", "NULL", "'IL'", "'62701'");
    // Removed after connecting, so that the main window starts with its settings and the file is
    // missing just for the editor. The assertion also proves that there was a file to remove.
    ASSERT_TRUE(QFile::remove(Host(SettingsFile)));
    Edit(ListingKey, [&](frmEdit& editor) {
        Enter(editor.txtCity, "Spring");
        Enter(editor.txtZip, "62702");
        EXPECT_FALSE(QFile::exists(Host(SettingsFile))) << "no settings file is made";
        EXPECT_EQ(editor.cboCity->count(), 0);
        // The editor itself counts as one shown dialog, so a size of 1 means that no message box
        // came up.
        EXPECT_EQ(vb::DialogScript::Shown().size(), 1) << "nothing but the editor is shown";
    });
    EXPECT_TRUE(RememberedCities().isEmpty());
}

TEST_F(RecordEditorAddressAndHelpTest, ACityWithLineBreaksAddsNothingToTheSettingsFile) {
    // An SQL expression that the database evaluates while inserting: char(13) and char(10) put
    // real line breaks into the stored city, which then looks like a section heading and a
    // setting.
    const QString injected = "'' || char(13) || char(10) || '[CONFIG]' || char(13) || char(10) "
                             "|| 'LAUNCHQEL=1'";
    ConnectToListing("INJECT.MDB", injected, "'IL'", "'62701'");
    // The whole file is compared byte by byte, so a change in any section would show. The check
    // that it is not empty keeps two empty reads from passing as equal.
    const QByteArray before = ReadFile(SettingsFile);
    ASSERT_FALSE(before.isEmpty());
    Edit(ListingKey, [&](frmEdit& editor) {
        ASSERT_EQ(editor.txtCity->Text(), "\r\n[CONFIG]\r\nLAUNCHQEL=1") << "the binding filled it";
        EXPECT_EQ(ReadFile(SettingsFile), before) << "after the binding's fill";
        // The city is remembered again as the state and the ZIP are typed.
        Enter(editor.txtState, "in");
        Enter(editor.txtZip, "46201");
        EXPECT_EQ(ReadFile(SettingsFile), before) << "after typing the state and ZIP";
        EXPECT_EQ(editor.cboCity->count(), 0);
    });
    EXPECT_EQ(INIRead(IniFile, "CONFIG", "LAUNCHQEL", "<none>"), "<none>");
    EXPECT_TRUE(RememberedCities().isEmpty());
}

TEST_F(RecordEditorAddressAndHelpTest, AListOfTensOfThousandsOfCitiesGoesOnWithoutAMessage) {
    // Around the largest 16-bit number: the new entries are numbered 32,767 to 32,771.
    int file = 0;
    // Each pass adds three entries, so the new numbers run 32767 to 32769, then 32768 to 32770,
    // then 32769 to 32771. The limit is thus met before, at and after the first new entry.
    for (const int remembered : {32766, 32767, 32768}) {
        SCOPED_TRACE(remembered);
        QByteArray settings = "[CONFIG]\r\nADDZEROES=1\r\n[CITIES]\r\n";
        for (int number = 1; number <= remembered; ++number)
            settings += "CITY" + QByteArray::number(number) + "=Town " +
                        QByteArray::number(number) + ", TX  75001\r\n";
        // The file is replaced as a whole, which drops the three entries the previous pass added.
        WriteFile(SettingsFile, settings);
        ConnectToListing(QString("MANY%1.MDB").arg(++file), "'Springfield'", "'IL'", "'62701'");
        // The record of shown dialogs grows over the three passes, so each pass measures from its
        // own starting count and not from zero.
        const qsizetype shownBefore = vb::DialogScript::Shown().size();
        Edit(ListingKey, [&](frmEdit& editor) {
            EXPECT_EQ(vb::DialogScript::Shown().size(), shownBefore + 1)
                << "nothing but the editor is shown";
            // The binding's fill remembered the city with its state, then with its ZIP.
            Focus(editor.txtCity);
            // A single letter at the end of the text makes one change and so one entry. Retyping
            // the whole city would add an entry for each beginning.
            QTest::keyClick(editor.txtCity, Qt::Key_End);
            QTest::keyClick(editor.txtCity, Qt::Key_A);
            const QStringList added = {"Springfield, IL", "Springfield, IL  62701",
                                       "Springfielda, IL  62701"};
            const QStringList cities = RememberedCities();
            // Two entries from the binding's fill and one from the typed letter.
            ASSERT_EQ(cities.size(), remembered + 3);
            EXPECT_EQ(cities.mid(remembered), added);
            // Reads the last entry by its number as well, so that an entry stored under a wrong
            // number is noticed even if the list looks right.
            EXPECT_EQ(INIRead(IniFile, "CITIES", "CITY" + QString::number(remembered + 3), {}),
                      added.back());
            EXPECT_EQ(Items(editor.cboCity), cities) << "the list holds every one";
            EXPECT_EQ(vb::DialogScript::Shown().size(), shownBefore + 1);
        });
    }
}

// ---- The state check ----

TEST_F(RecordEditorAddressAndHelpTest,
       TheStateBoxIsLightRedForAnUnknownCodeAndKeepsItsColourWhenEmptied) {
    ConnectToListing("STATE.MDB", "'Springfield'", "NULL", "'62701'");
    Edit(ListingKey, [&](frmEdit& editor) {
        vb::TextBox* state = editor.txtState;
        struct Step {
            const char* typed; // empty: the user deletes the text
            long colour;
            const char* tooltip;
        };
        const char* const invalid = "Invalid state abbreviation.";
        // The steps run in order on one box, because an emptied box keeps the colour and tooltip
        // of the step before: white after "il", light red after "ZZ". A single letter such as "I"
        // counts as an unknown code.
        const Step steps[] = {
            {"il", White, ""},       {"", White, ""},   {"ZZ", LightRed, invalid},
            {"", LightRed, invalid}, {"tx", White, ""}, {"I", LightRed, invalid},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string("\"") + step.typed + "\"");
            if (*step.typed) {
                Enter(state, step.typed);
            } else {
                Focus(state);
                state->selectAll();
                QTest::keyClick(state, Qt::Key_Delete);
            }
            // The comparison is case-sensitive: "il" stays as typed and is still accepted, so the
            // state check takes lower case.
            ASSERT_EQ(state->Text(), step.typed);
            EXPECT_EQ(state->BackColor(), step.colour);
            EXPECT_EQ(state->ToolTipText(), step.tooltip);
        }
    });
}

// ---- The help panel ----

TEST_F(RecordEditorAddressAndHelpTest, FocusingTheSalePriceBoxShowsItsHelpTintedLikeTheBox) {
    struct Case {
        const char* what;
        const char* saleDate;
        const char* salePrice;
        long boxColour;
        long panelColour;
    };
    // The panel takes the box's colour when that signals a problem and its neutral colour when the
    // box is white. The date 1900-01-01 stands for no sale date, so the third case is about the
    // price alone.
    const Case cases[] = {
        {"a valid sale", "'2009-11-01'", "235000", White, NeutralPanel},
        {"a sale date without a price", "'2009-11-01'", "NULL", LightRed, LightRed},
        {"a price that is no price", "'1900-01-01'", "-5", LightYellow, LightYellow},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectToListing(QString("HELP%1.MDB").arg(++number), "NULL", "'IL'", "'62701'", c.saleDate,
                         c.salePrice);
        Edit(ListingKey, [&](frmEdit& editor) {
            // Focusing the effective date empties the panel first, so the text found afterwards
            // can only come from focusing the sale price box.
            Focus(editor.txtBaseDate);
            ASSERT_EQ(editor.rtxtInfo->Text(), "");
            Focus(editor.txtSellingPr);
            EXPECT_EQ(editor.txtSellingPr->BackColor(), c.boxColour);
            EXPECT_TRUE(editor.rtxtInfo->Text().startsWith("Sale Price\r\n"))
                << editor.rtxtInfo->Text().toStdString();
            EXPECT_EQ(editor.rtxtInfo->BackColor(), c.panelColour);
        });
    }
}

TEST_F(RecordEditorAddressAndHelpTest, AMissingHelpFileEmptiesThePanel) {
    ConnectToListing("NOHELP.MDB", "NULL", "'IL'", "'62701'", "'2009-11-01'", "NULL");
    // Taken away before the editor opens, so the file is already missing when the sale price box
    // gets the focus.
    ASSERT_TRUE(QFile::remove(Host("KVT/SP.rtf")));
    Edit(ListingKey, [&](frmEdit& editor) {
        // The panel must hold some text beforehand; otherwise finding it empty later would prove
        // nothing.
        ASSERT_FALSE(editor.rtxtInfo->Text().isEmpty()) << "the original list date's help";
        Focus(editor.txtSellingPr);
        EXPECT_EQ(editor.rtxtInfo->Text(), "");
        EXPECT_EQ(editor.rtxtInfo->BackColor(), LightRed) << "still tinted like the box";
    });
    EXPECT_EQ(vb::DialogScript::Shown().size(), 1) << "nothing but the editor is shown";
}

TEST_F(RecordEditorAddressAndHelpTest, TheEffectiveDateAndTheAddressBoxesClearThePanel) {
    // A sale date without a price turns the sale price box light red, so the panel has both a text
    // and a tint for the actions to clear.
    ConnectToListing("CLEAR.MDB", "'Springfield'", "'IL'", "'62701'", "'2009-11-01'", "NULL");
    Edit(ListingKey, [&](frmEdit& editor) {
        struct Action {
            const char* what;
            std::function<void()> act;
        };
        const Action actions[] = {
            {"focusing the effective date", [&] { Focus(editor.txtBaseDate); }},
            {"clicking the street", [&] { Click(editor.txtStreet); }},
            {"clicking the city", [&] { Click(editor.txtCity); }},
            {"clicking the state", [&] { Click(editor.txtState); }},
            {"clicking the ZIP", [&] { Click(editor.txtZip); }},
        };
        for (const Action& action : actions) {
            SCOPED_TRACE(action.what);
            // Brings the help and its tint back before each action, since the action before has
            // just cleared them.
            Focus(editor.txtSellingPr);
            ASSERT_TRUE(editor.rtxtInfo->Text().startsWith("Sale Price"));
            ASSERT_EQ(editor.rtxtInfo->BackColor(), LightRed);
            action.act();
            EXPECT_EQ(editor.rtxtInfo->Text(), "");
            EXPECT_EQ(editor.rtxtInfo->BackColor(), NeutralPanel);
        }
    });
}

} // namespace
