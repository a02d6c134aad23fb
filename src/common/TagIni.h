#pragma once
// Tag-bound settings: a control's Tag names an INI value that the control is
// loaded from and saved to.
//
//   "<IniDir>Kvt.ini[CONFIG]SPLASH1|0"  folder macro, file, section, key "|" default
//   "<IniDir>Kvt.ini[CITIES]CITY##"     a list: keys CITY01, CITY02, ... ("#" per digit)
//
// Folder macros, in any case:
//   WINDIR                                the Windows folder
//   INIDIR, APPRAISEDIR, APPRAISE, INIFILE \APPRAISE\ on the Windows drive when the
//                                         file is there, else the Windows folder (the
//                                         drive's root on a version 6 Windows)
//   WINSYSDIR, WINSYS                     the Windows system folder
//   QELINIDIR                             the folder of QEL's settings file
//   GANTO77INIFILE                        always \APPRAISE\GANTO77.INI on the Windows drive
//   any other                             no file: reads give the default, writes nothing
//
// Loading and saving by control type:
//   TEXTBOX, AUTOCOMPLETE, LABEL, (a combo box's text)  the text or caption
//   OPTIONBUTTON  selected unless the value, trimmed, is "0"; saved as "1" or "0"
//   CHECKBOX      the number the value begins with (0 clear, 1 ticked, 2 grey)
//   COMBOBOX, LISTBOX  the numbered keys of a list tag, read up to the first empty one;
//                 saving deletes the section and writes every item

#include <QList>
#include <QString>

namespace vb {
class CheckBox;
class Control;
class Form;
class OptionButton;
} // namespace vb

// The parts of a tag.
struct TagParts {
    QString filePart;     // "<IniDir>Kvt.ini": the text before the first "["
    QString macro;        // "INIDIR": trimmed and upper-cased
    QString fileName;     // "KVT.INI": trimmed and upper-cased
    QString section;      // between the first "[" and the "]" after it
    QString key;          // after that "]" up to the first "|" ("" without a "|")
    QString defaultValue; // after the first "|" ("" without one)
    QString listPrefix;   // a list tag's key before its first "#"
    int listWidth = 0;    // the number of "#": the width the item number is filled to with "0"
};
TagParts TagSplit(const QString& tag);

// The value a single-value tag names: the INI value, or the tag's default
// when the file, the section or the key is missing.
QString TagValue(const QString& tag);

// Whether a tag can bind: it holds "[", "]", "<", ">" and, in any case, "INI".
bool ErrTagLegit(const QString& tag);

// The INI path a tag's file part names ("<WinDir>Quorven.ini" -> "C:\WINDOWS\QUORVEN.INI");
// "" for a macro that names no folder.
QString TagSubstituteDirectory(const QString& filePart);

// Loading one control.
void ErrTagReadTag(vb::Control& control); // text box, label, combo box's text; else 438
void ErrTagReadOptionTag(vb::OptionButton& option);
void ErrTagReadBkBoxTag(vb::CheckBox& box);
void TagLstreadIni(vb::Control& list); // goes on past 438 (a control without a list)

// Saving one control. A text or list item holding a line break cannot be kept
// in the file and is not written, so that the caller can tell the user:
// TagWriteTextTag then answers false and writes nothing; TagLstWriteIni writes
// the other items, numbered without a gap, and answers false.
bool TagWriteTextTag(vb::Control& control);
void TagWriteOptionTag(vb::OptionButton& option);
void TagWriteBkBoxTag(vb::CheckBox& box);
bool TagLstWriteIni(vb::Control& list);
// Deletes the whole section a tag names.
void TagDeleteSection(const QString& tag);

// Loads or saves every control of the window whose type binds and whose tag
// is legit, in the window's control order. Saving writes each file once, with
// all of the window's values for it or none of them.
struct TagUnwrittenFile {
    QString file;   // "C:\APPRAISE\KVT.INI"
    QString reason; // in plain words: "the file is read-only"
};
struct TagWriteResult {
    QList<vb::Control*> refused; // a text or list holding a line break, left out
    QList<TagUnwrittenFile>
        unwritten; // files that could not be written: none of their values is in
};
void TagReadForm(vb::Form& form);
TagWriteResult TagWriteForm(vb::Form& form);

// False only for "0" (blanks around it allowed).
bool TagStrToBool(const QString& text);
QString TagBoolToStr(bool value);
// The number of times `part` occurs in the text, without overlapping.
int CountChar(const QString& text, const QString& part);
