// Tag-bound settings: reading a tag, resolving its folder macro, and loading
// and saving each kind of bound control, alone and a whole window at once.

#include "common/TagIni.h"
#include "common/modShell.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QFile>

using tarnwick::test::DriveTest;

namespace {

// Shared by several tests: the value lies in the Windows folder, and the 0 after the bar is used
// when the file or the key is missing.
const QString QuickExitTag = QStringLiteral("<WINDIR>QUORVEN.INI[PREFERENCES]QUICKEXIT|0");

// Works on the drive of DriveTest and reads INI files back as text for whole-file comparisons.
class TagIniTest : public DriveTest {
protected:
    void TearDown() override {
        // The flag is global and one test turns it on. Left on, it would send the files of later
        // tests to the root of the drive.
        IsVistaFlag = false;
        DriveTest::TearDown();
    }
    // The text of an INI file on the test's drive, with CR LF shown as LF.
    QString IniText(const QString& relativeToDriveC) const {
        // Latin-1 turns each byte into one character, so no byte of the file is lost in the
        // comparison.
        return QString::fromLatin1(ReadFile(relativeToDriveC))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
};

// A window with one bound control of each kind, in this order.
class frmTagged : public vb::Form {
    Q_OBJECT
public:
    // The order of creation matters to the tests below: it is the order in which refused controls
    // are listed and in which missing keys are added to the file.
    frmTagged()
        : vb::Form(QStringLiteral("frmTagged")),
          txtName(new vb::TextBox(Client(), QStringLiteral("txtName"))),
          lblNote(new vb::Label(Client(), QStringLiteral("lblNote"))),
          optDaily(
              new vb::OptionButton(Client(), QStringLiteral("optDaily"), QStringLiteral("Daily"))),
          chkSplash(
              new vb::CheckBox(Client(), QStringLiteral("chkSplash"), QStringLiteral("Splash"))),
          lstCities(new vb::ListBox(Client(), QStringLiteral("lstCities"))),
          txtUnbound(new vb::TextBox(Client(), QStringLiteral("txtUnbound"))),
          cmdTagged(
              new vb::CommandButton(Client(), QStringLiteral("cmdTagged"), QStringLiteral("Go"))) {
        txtName->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]NAME|nobody");
        // Nothing follows the bar, so the default of the note is empty text.
        lblNote->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]NOTE|");
        optDaily->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]DAILY|1");
        chkSplash->Tag = QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1|0");
        // A list tag has hashes in place of a bar and default; two of them give the keys CITY01,
        // CITY02 and so on.
        lstCities->Tag = QStringLiteral("<IniDir>Kvt.ini[CITIES]CITY##");
        txtUnbound->Tag = QStringLiteral("just a note"); // not a tag: never touched
        cmdTagged->Tag =
            QStringLiteral("<IniDir>Kvt.ini[CONFIG]BUTTON|x"); // a type that does not bind
    }
    vb::TextBox* txtName;
    vb::Label* lblNote;
    vb::OptionButton* optDaily;
    vb::CheckBox* chkSplash;
    vb::ListBox* lstCities;
    vb::TextBox* txtUnbound;
    vb::CommandButton* cmdTagged;
};

} // namespace

TEST(TagSplit, TakesTheTagApartAtItsMarks) {
    // filePart keeps the text as it was written, macro included, while macro and fileName come out
    // in capitals.
    const TagParts plain = TagSplit(QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1|0"));
    EXPECT_EQ(plain.filePart, "<IniDir>Kvt.ini");
    EXPECT_EQ(plain.macro, "INIDIR");
    EXPECT_EQ(plain.fileName, "KVT.INI");
    EXPECT_EQ(plain.section, "CONFIG");
    EXPECT_EQ(plain.key, "SPLASH1");
    EXPECT_EQ(plain.defaultValue, "0");

    // Blanks around the marks do not count: " < winDir > quorven.ini " still yields WINDIR and
    // QUORVEN.INI.
    const TagParts spaced =
        TagSplit(QStringLiteral(" < winDir > quorven.ini [PREFERENCES]QUICKEXIT|a|b"));
    EXPECT_EQ(spaced.macro, "WINDIR");
    EXPECT_EQ(spaced.fileName, "QUORVEN.INI");
    EXPECT_EQ(spaced.key, "QUICKEXIT");
    EXPECT_EQ(spaced.defaultValue, "a|b") << "the default is everything after the first bar";

    // The key is the text between the closing bracket and the bar. Without a bar it stays empty
    // and is not taken to be SPLASH1.
    const TagParts noBar = TagSplit(QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1"));
    EXPECT_EQ(noBar.key, "");
    EXPECT_EQ(noBar.defaultValue, "");

    // The hashes are cut from the key and counted, which leaves the prefix CITY and the width 2.
    const TagParts list = TagSplit(QStringLiteral("<IniDir>Kvt.ini[CITIES]CITY##"));
    EXPECT_EQ(list.section, "CITIES");
    EXPECT_EQ(list.listPrefix, "CITY");
    EXPECT_EQ(list.listWidth, 2);
}

TEST(TagLegit, NeedsAllFourMarksAndTheLettersINIInAnyCase) {
    EXPECT_TRUE(ErrTagLegit(QStringLiteral("<IniDir>Kvt.ini[CONFIG]SPLASH1|0")));
    EXPECT_TRUE(ErrTagLegit(QuickExitTag));
    EXPECT_TRUE(ErrTagLegit(QStringLiteral("<WinDir>settings.Ini[S]K|0")));
    // Each of the next three tags breaks one rule only: the first lacks the opening angle mark,
    // the second the opening bracket, and the third has no "ini" in it.
    EXPECT_FALSE(ErrTagLegit(QStringLiteral("WinDir>Kvt.ini[CONFIG]SPLASH1|0")));
    EXPECT_FALSE(ErrTagLegit(QStringLiteral("<WinDir>Kvt.ini CONFIG]SPLASH1|0")));
    EXPECT_FALSE(ErrTagLegit(QStringLiteral("<WinDir>Kvt.cfg[CONFIG]SPLASH1|0")));
    EXPECT_FALSE(ErrTagLegit(QString()));
}

TEST(TagHelpers, TextToBooleanAndCounting) {
    // Only a value that is exactly "0" once trimmed is false. "00" and even empty text are true,
    // so this is no test of the number.
    EXPECT_FALSE(TagStrToBool(QStringLiteral(" 0 ")));
    EXPECT_TRUE(TagStrToBool(QStringLiteral("00")));
    EXPECT_TRUE(TagStrToBool(QString()));
    EXPECT_EQ(TagBoolToStr(true), "1");
    EXPECT_EQ(TagBoolToStr(false), "0");
    EXPECT_EQ(CountChar(QStringLiteral("[CITIES]CITY###"), QStringLiteral("#")), 3);
    // Matches do not overlap: "aaaa" holds "aa" at positions 0 and 2, which makes 2 and not 3.
    // Empty text to look for counts as 0.
    EXPECT_EQ(CountChar(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(CountChar(QStringLiteral("abc"), QString()), 0);
}

TEST_F(TagIniTest, FolderMacrosResolveInAnyCase) {
    // The file has to exist in the Appraise folder, since the macros for that folder fall back to
    // the Windows folder when it does not. Other.ini in the table below shows that fallback.
    WriteFile(QStringLiteral("Appraise/KVT.INI"), "[CONFIG]\r\nSPLASH1=1\r\n");
    struct Case {
        const char* filePart;
        const char* path;
    };
    // The path comes back in capitals whatever the case of the tag. Ganto77IniFile brings its own
    // file name and ignores the one after it, and an unknown or absent macro gives an empty path.
    const Case cases[] = {
        {"<WINDIR>QUORVEN.INI", "C:\\WINDOWS\\QUORVEN.INI"},
        {"<windir>quorven.ini", "C:\\WINDOWS\\QUORVEN.INI"},
        {"<IniDir>Kvt.ini", "C:\\APPRAISE\\KVT.INI"},
        {"<APPRAISEDIR>kvt.ini", "C:\\APPRAISE\\KVT.INI"},
        {"<appraise>Kvt.ini", "C:\\APPRAISE\\KVT.INI"},
        {"<IniFile>Kvt.ini", "C:\\APPRAISE\\KVT.INI"},
        {"<IniDir>Other.ini", "C:\\WINDOWS\\OTHER.INI"},
        {"<WinSysDir>Sys.ini", "C:\\WINDOWS\\SYSTEM32\\SYS.INI"},
        {"<winsys>Sys.ini", "C:\\WINDOWS\\SYSTEM32\\SYS.INI"},
        {"<Ganto77IniFile>anything.ini", "C:\\APPRAISE\\GANTO77.INI"},
        {"<Nowhere>Kvt.ini", ""},
        {"Kvt.ini", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagSubstituteDirectory(QString::fromLatin1(c.filePart)).toStdString(), c.path)
            << c.filePart;
}

TEST_F(TagIniTest, TheAppraiseFolderIsUsedOnlyWhenItHoldsTheFile) {
    // An empty file counts as missing, as for the program's other existence tests.
    WriteFile(QStringLiteral("Appraise/EMPTY.INI"), "");
    EXPECT_EQ(TagSubstituteDirectory(QStringLiteral("<IniDir>Empty.ini")),
              "C:\\WINDOWS\\EMPTY.INI");
    // KVT.INI has not been written yet at this point, so the tag leads to the Windows folder.
    EXPECT_EQ(TagSubstituteDirectory(QStringLiteral("<IniDir>Kvt.ini")), "C:\\WINDOWS\\KVT.INI");
    IsVistaFlag = true;
    EXPECT_EQ(TagSubstituteDirectory(QStringLiteral("<IniDir>Kvt.ini")), "C:\\KVT.INI")
        << "on a version 6 Windows the drive's root takes the Windows folder's place";
    // The flag is still on here: once the file lies in the Appraise folder, that folder wins over
    // the root of the drive as well.
    WriteFile(QStringLiteral("Appraise/KVT.INI"), "[CONFIG]\r\n");
    EXPECT_EQ(TagSubstituteDirectory(QStringLiteral("<IniDir>Kvt.ini")), "C:\\APPRAISE\\KVT.INI");
}

TEST_F(TagIniTest, QelsFolderComesFromWhereItsSettingsAre) {
    // The file is put in the Windows folder alone, and that is where the macro must then lead.
    WriteFile(QStringLiteral("WINDOWS/Qel.ini"), "[QEL]\r\nX=1\r\n");
    EXPECT_EQ(TagSubstituteDirectory(QStringLiteral("<QelIniDir>Qel.ini")), "C:\\WINDOWS\\QEL.INI");
}

TEST_F(TagIniTest, TheCheckBoxTakesTheNumberItsValueBeginsWith) {
    struct Case {
        const char* file; // QUORVEN.INI, or nullptr for none
        int value;
    };
    // Reading stops at the first character that is no part of a number, so "1 yes" gives 1 and
    // "abc" gives 0. A missing key or a missing file falls back to the 0 in the tag.
    const Case cases[] = {
        {"[PREFERENCES]\r\nQUICKEXIT=1\r\n", 1},
        {"[PREFERENCES]\r\nQUICKEXIT=0\r\n", 0},
        {"[PREFERENCES]\r\nQUICKEXIT=2\r\n", 2},
        {"[PREFERENCES]\r\nQUICKEXIT=abc\r\n", 0},
        {"[PREFERENCES]\r\nQUICKEXIT=1 yes\r\n", 1},
        {"[PREFERENCES]\r\nOTHER=1\r\n", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The file of the case before is still on the drive, so the case without a file has to
        // delete it.
        if (c.file)
            WriteFile(QStringLiteral("WINDOWS/QUORVEN.INI"), c.file);
        else
            QFile::remove(Host(QStringLiteral("WINDOWS/QUORVEN.INI")));
        vb::CheckBox box(nullptr, QStringLiteral("ckbQuickExit"), QStringLiteral("Quick Exit"));
        box.setValue(c.value == 1 ? 0 : 1); // the opposite, so that loading must change it
        box.Tag = QuickExitTag;
        ErrTagReadBkBoxTag(box);
        EXPECT_EQ(box.Value(), c.value) << (c.file ? c.file : "no file");
    }
}

TEST_F(TagIniTest, TheCheckBoxIsSavedAsItsValue) {
    vb::CheckBox box(nullptr, QStringLiteral("ckbQuickExit"), QStringLiteral("Quick Exit"));
    box.Tag = QuickExitTag;
    // No file exists yet, so the first save creates it together with its section. The second save
    // replaces the value and adds no second line.
    box.setValue(1);
    TagWriteBkBoxTag(box);
    EXPECT_EQ(IniText(QStringLiteral("WINDOWS/QUORVEN.INI")), "[PREFERENCES]\nQUICKEXIT=1\n");
    box.setValue(0);
    TagWriteBkBoxTag(box);
    EXPECT_EQ(IniText(QStringLiteral("WINDOWS/QUORVEN.INI")), "[PREFERENCES]\nQUICKEXIT=0\n");
}

TEST_F(TagIniTest, AnOptionIsSelectedUnlessItsValueIsZero) {
    struct Case {
        const char* value;
        bool selected;
    };
    // The same rule as TagStrToBool: the trimmed value must be exactly "0" to clear the option, so
    // "00" and "no" select it.
    const Case cases[] = {{"1", true}, {"0", false}, {" 0 ", false}, {"00", true}, {"no", true}};
    for (const Case& c : cases) {
        WriteFile(QStringLiteral("WINDOWS/OPTIONS.INI"),
                  QByteArray("[S]\r\nDAILY=") + c.value + "\r\n");
        vb::OptionButton option(nullptr, QStringLiteral("optDaily"), QStringLiteral("Daily"));
        // Starts from the opposite state, so that a read which does nothing cannot pass.
        option.setValue(!c.selected);
        option.Tag = QStringLiteral("<WinDir>Options.ini[S]DAILY|1");
        ErrTagReadOptionTag(option);
        EXPECT_EQ(option.Value(), c.selected) << '"' << c.value << '"';
        // Saving writes a plain 1 or 0 in place of what was there, so "no" becomes 1 and " 0 "
        // loses its blanks.
        option.setValue(c.selected);
        TagWriteOptionTag(option);
        EXPECT_EQ(IniText(QStringLiteral("WINDOWS/OPTIONS.INI")),
                  QStringLiteral("[S]\nDAILY=%1\n").arg(c.selected ? 1 : 0));
    }
}

TEST_F(TagIniTest, TextBoxesLabelsAndComboTextsReadTheirValueOrTheDefault) {
    WriteFile(QStringLiteral("WINDOWS/TEXTS.INI"), "[T]\r\nNAME=Ann Lee\r\nEMPTY=\r\n");
    vb::TextBox box(nullptr, QStringLiteral("txtName"));
    box.Tag = QStringLiteral("<WinDir>Texts.ini[T]NAME|nobody");
    ErrTagReadTag(box);
    EXPECT_EQ(box.Text(), "Ann Lee");
    // The box still holds "Ann Lee" from the read before, so the default has to replace it
    // actively.
    box.Tag = QStringLiteral("<WinDir>Texts.ini[T]MISSING|nobody");
    ErrTagReadTag(box);
    EXPECT_EQ(box.Text(), "nobody");
    // The key is there with nothing after the equals sign, and so the default "nobody" must not
    // appear.
    box.Tag = QStringLiteral("<WinDir>Texts.ini[T]EMPTY|nobody");
    ErrTagReadTag(box);
    EXPECT_EQ(box.Text(), "") << "a key present with an empty value is no missing key";

    vb::Label label(nullptr, QStringLiteral("lblName"));
    label.Tag = QStringLiteral("<WinDir>Texts.ini[T]NAME|");
    ErrTagReadTag(label);
    EXPECT_EQ(label.Caption(), "Ann Lee");
    vb::ComboBox combo(nullptr, QStringLiteral("cboName"));
    combo.Tag = QStringLiteral("<WinDir>Texts.ini[T]NAME|");
    ErrTagReadTag(combo);
    EXPECT_EQ(combo.Text(), "Ann Lee");

    // Only the line of the tag's key changes; EMPTY keeps its place and its empty value.
    label.setCaption(QStringLiteral("Bo Wu"));
    TagWriteTextTag(label);
    EXPECT_EQ(IniText(QStringLiteral("WINDOWS/TEXTS.INI")), "[T]\nNAME=Bo Wu\nEMPTY=\n");
}

TEST_F(TagIniTest, AMacroThatNamesNoFolderReadsTheDefaultAndWritesNothing) {
    vb::TextBox box(nullptr, QStringLiteral("txtName"));
    // The macro resolves to an empty path, so there is no file to read and the text after the bar
    // is used.
    box.Tag = QStringLiteral("<Nowhere>Kvt.ini[CONFIG]NAME|fallback");
    ErrTagReadTag(box);
    EXPECT_EQ(box.Text(), "fallback");
    box.setText(QStringLiteral("kept nowhere"));
    TagWriteTextTag(box);
    // The Windows folder and the root of the drive are the two places where a fallback path could
    // have put the file.
    EXPECT_TRUE(ReadFile(QStringLiteral("WINDOWS/KVT.INI")).isEmpty());
    EXPECT_TRUE(ReadFile(QStringLiteral("KVT.INI")).isEmpty());
}

TEST_F(TagIniTest, ListTagsNumberTheirKeysToTheWidthOfTheirHashes) {
    // An old longer list: saving replaces the whole section.
    WriteFile(
        QStringLiteral("WINDOWS/LISTS.INI"),
        "[CITIES]\r\nCITY01=Old\r\nCITY02=Old\r\nCITY03=Old\r\nCITY04=Old\r\n[KEEP]\r\nA=1\r\n");
    // Two hashes pad the numbers to two digits. With three cities the old CITY04 has to go, and
    // the rewritten section ends up behind [KEEP].
    vb::ListBox cities(nullptr, QStringLiteral("lstCities"));
    cities.Tag = QStringLiteral("<WinDir>Lists.ini[CITIES]CITY##");
    for (const char* city : {"Reno", "Sparks", "Carson City"})
        cities.AddItem(QString::fromLatin1(city));
    TagLstWriteIni(cities);
    EXPECT_EQ(IniText(QStringLiteral("WINDOWS/LISTS.INI")),
              "[KEEP]\nA=1\n[CITIES]\nCITY01=Reno\nCITY02=Sparks\nCITY03=Carson City\n");

    // Filled through the same tag as the list box, which shows that the two kinds of control can
    // share one stored list.
    vb::ComboBox combo(nullptr, QStringLiteral("cboCities"));
    combo.AddItem(QStringLiteral("stale"));
    combo.Tag = cities.Tag;
    TagLstreadIni(combo);
    ASSERT_EQ(combo.ListCount(), 3) << "the list is cleared first";
    EXPECT_EQ(combo.List(0), "Reno");
    EXPECT_EQ(combo.List(2), "Carson City");

    // One hash gives numbers without padding. The section is not in the file yet and is added at
    // its end.
    vb::ListBox single(nullptr, QStringLiteral("lstSingle"));
    single.Tag = QStringLiteral("<WinDir>Lists.ini[TOWNS]TOWN#");
    single.AddItem(QStringLiteral("Ely"));
    single.AddItem(QStringLiteral("Elko"));
    TagLstWriteIni(single);
    EXPECT_TRUE(
        IniText(QStringLiteral("WINDOWS/LISTS.INI")).endsWith("[TOWNS]\nTOWN1=Ely\nTOWN2=Elko\n"));
}

TEST_F(TagIniTest, ReadingAListStopsAtTheFirstEmptyValueAndTrimsEachValue) {
    // CITY3 is empty and ends the list, so CITY4 is not read although it has a value. The blanks
    // around Reno are trimmed away.
    WriteFile(QStringLiteral("WINDOWS/LISTS.INI"),
              "[CITIES]\r\nCITY1=  Reno \r\nCITY2=Sparks\r\nCITY3=\r\nCITY4=Ely\r\n");
    vb::ListBox cities(nullptr, QStringLiteral("lstCities"));
    cities.Tag = QStringLiteral("<WinDir>Lists.ini[CITIES]CITY#");
    TagLstreadIni(cities);
    ASSERT_EQ(cities.ListCount(), 2);
    EXPECT_EQ(cities.List(0), "Reno");
    EXPECT_EQ(cities.List(1), "Sparks");

    // The tag is a proper list tag; it is the kind of control that does not fit, and that must not
    // raise an error.
    vb::TextBox notAList(nullptr, QStringLiteral("txtCities"));
    notAList.Tag = cities.Tag;
    EXPECT_NO_THROW(TagLstreadIni(notAList)) << "a control without a list is passed over";
}

TEST_F(TagIniTest, AWholeWindowLoadsAndSavesItsBoundControlsOnly) {
    WriteFile(QStringLiteral("Appraise/KVT.INI"),
              "[CONFIG]\r\nNAME=Ann\r\nNOTE=Hello\r\nDAILY=0\r\nSPLASH1=1\r\nBUTTON=Stop\r\n"
              "[CITIES]\r\nCITY01=Reno\r\nCITY02=Sparks\r\n");
    // The file also holds BUTTON=Stop, which has a tag on the command button but must not reach
    // its caption.
    frmTagged window;
    window.txtUnbound->setText(QStringLiteral("untouched"));
    // The option is set against the DAILY=0 in the file, so the check below proves that the read
    // cleared it.
    window.optDaily->setValue(true);
    TagReadForm(window);
    EXPECT_EQ(window.txtName->Text(), "Ann");
    EXPECT_EQ(window.lblNote->Caption(), "Hello");
    EXPECT_FALSE(window.optDaily->Value());
    EXPECT_EQ(window.chkSplash->Value(), 1);
    EXPECT_EQ(window.lstCities->ListCount(), 2);
    EXPECT_EQ(window.txtUnbound->Text(), "untouched");
    EXPECT_EQ(window.cmdTagged->Caption(), "Go");

    window.txtName->setText(QStringLiteral("Bo"));
    window.chkSplash->setValue(0);
    window.optDaily->setValue(true);
    // The added city is the third item and so becomes CITY03.
    window.lstCities->AddItem(QStringLiteral("Ely"));
    // Each bound value is written back, changed or not. BUTTON=Stop stays in the file because a
    // command button is not saved either.
    TagWriteForm(window);
    EXPECT_EQ(IniText(QStringLiteral("Appraise/KVT.INI")),
              "[CONFIG]\nNAME=Bo\nNOTE=Hello\nDAILY=1\nSPLASH1=0\nBUTTON=Stop\n"
              "[CITIES]\nCITY01=Reno\nCITY02=Sparks\nCITY03=Ely\n");
}

TEST_F(TagIniTest, ATextOrListItemWithALineBreakIsNotWrittenAndTheWindowSaysWhichControl) {
    // DAILY and SPLASH1 are missing here, so TagReadForm sets those controls from the defaults 1
    // and 0, and the save then adds both lines.
    const QByteArray original = "[CONFIG]\r\nNAME=Ann\r\nNOTE=Hello\r\n"
                                "[CITIES]\r\nCITY01=Reno\r\n";
    WriteFile(QStringLiteral("Appraise/KVT.INI"), original);
    frmTagged window;
    TagReadForm(window);
    // Written as it stands, this text would end the NAME line and open a section of its own with a
    // key in it. The old NAME=Ann therefore has to stay.
    window.txtName->setText(QStringLiteral("Bo\r\n[DIRECTORIES]\r\nAPPDIR=C:\\ELSEWHERE"));
    window.lblNote->setCaption(QStringLiteral("Bye"));
    // Only this item is left out. Numbers are given to the items that are written, so Ely becomes
    // CITY02 and not CITY03, where a gap would stop the next read of the list.
    window.lstCities->AddItem(QStringLiteral("Spa\nrks"));
    window.lstCities->AddItem(QStringLiteral("Ely"));

    const TagWriteResult written = TagWriteForm(window);
    // The list names the controls in window order. The round brackets are needed because the comma
    // inside the braces would otherwise split the macro's arguments.
    EXPECT_EQ(written.refused, (QList<vb::Control*>{window.txtName, window.lstCities}));
    // Refused controls and unwritable files are reported apart: the file itself was written here.
    EXPECT_TRUE(written.unwritten.isEmpty());
    EXPECT_EQ(IniText(QStringLiteral("Appraise/KVT.INI")),
              "[CONFIG]\nNAME=Ann\nNOTE=Bye\nDAILY=1\nSPLASH1=0\n"
              "[CITIES]\nCITY01=Reno\nCITY02=Ely\n")
        << "the other values are saved, and the list keeps no gap";
    // The single writers report the same refusal through their return value.
    EXPECT_FALSE(TagWriteTextTag(*window.txtName)) << "alone as well";
    EXPECT_FALSE(TagLstWriteIni(*window.lstCities)) << "alone as well";
}

TEST_F(TagIniTest, AWindowSavedIntoAFileThatCannotBeWrittenLeavesItWholeAndNamesIt) {
    // Kept byte for byte, with CR LF, because the last check compares the raw file and not the
    // text from IniText.
    const QByteArray original = "[CONFIG]\r\nNAME=Ann\r\n";
    WriteFile(QStringLiteral("Appraise/KVT.INI"), original);
    const QString host = Host(QStringLiteral("Appraise/KVT.INI"));
    // Marked read-only: refused to every user, the administrator included.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    frmTagged window;
    TagReadForm(window);
    window.txtName->setText(QStringLiteral("Bo"));
    window.lstCities->AddItem(QStringLiteral("Ely"));
    const TagWriteResult written = TagWriteForm(window);
    // The file is made writable again before the first assertion, since a failed ASSERT leaves the
    // test at once and would leave the file read-only.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
    // Several controls are bound to this file, yet it is listed once: the entries count files and
    // not values.
    ASSERT_EQ(written.unwritten.size(), 1);
    EXPECT_EQ(written.unwritten[0].file, "C:\\APPRAISE\\KVT.INI");
    EXPECT_EQ(written.unwritten[0].reason, "the file is read-only");
    // The texts themselves were fit to be written, so no control is named.
    EXPECT_TRUE(written.refused.isEmpty());
    EXPECT_EQ(ReadFile(QStringLiteral("Appraise/KVT.INI")), original);
}

TEST_F(TagIniTest, DeletingATagsSectionLeavesTheOthers) {
    WriteFile(QStringLiteral("WINDOWS/LISTS.INI"), "[CITIES]\r\nCITY1=Reno\r\n[KEEP]\r\nA=1\r\n");
    // Takes the tag text itself and needs no control. The whole section goes, heading included,
    // whatever keys it holds.
    TagDeleteSection(QStringLiteral("<WinDir>Lists.ini[CITIES]CITY#"));
    EXPECT_EQ(IniText(QStringLiteral("WINDOWS/LISTS.INI")), "[KEEP]\nA=1\n");
}

#include "TagIniTest.moc"
