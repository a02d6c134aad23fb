/*
 * Fills a form's controls from settings files and saves them back, guided by the text in each
 * control's Tag. TagSplit cuts a tag into its parts, TagSubstituteDirectory turns macro and file
 * name into a path, and TargetOf joins the two for reading and writing alike. Reading goes control
 * by control under the error reporter. Saving first collects changes in a TagWrites list, from one
 * control or a whole form, and Store then writes them file by file. An empty path means there is
 * no file: values read as the tag's default, lists come out empty and nothing is saved.
 */
#include "TagIni.h"

#include "ErrReport.h"
#include "modCommon.h"
#include "modINI.h"
#include "modShell.h"
#include "platform/Buttons.h"
#include "platform/ComboBox.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListControl.h"
#include "platform/Profile.h"
#include "platform/TextBox.h"
#include "platform/VbNumber.h"

#include <cmath>
#include <QHash>

namespace {

// The text after the first `open` up to the next `close` (or the end); "" without `open`.
QString TextBetween(const QString& text, QChar open, QChar close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0) return {};
    // Searching after the opening mark passes over a closing mark that stands before it.
    const qsizetype end = text.indexOf(close, start + 1);
    return end < 0 ? text.mid(start + 1) : text.mid(start + 1, end - start - 1);
}

QString WithTrailingBackslash(const QString& folder) {
    // An empty folder stays empty: a lone backslash would turn a bare file name into a path at the
    // drive's root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\'))) return folder;
    return folder + QLatin1Char('\\');
}

// The folder a macro names for a file; `known` is false for a macro outside the table.
QString MacroFolder(const QString& macro, const QString& fileName, bool& known) {
    known = true;
    if (macro == QLatin1String("WINDIR")) return ZYBGETWinDir();
    if (macro == QLatin1String("INIDIR") || macro == QLatin1String("APPRAISEDIR") ||
        macro == QLatin1String("APPRAISE") || macro == QLatin1String("INIFILE")) {
        const QString appraise = GetWinDrive() + QStringLiteral("\\APPRAISE\\");
        // The folder depends on whether the file exists at this moment, so the same tag can lead
        // elsewhere once the file has been created in APPRAISE.
        if (FileExists(appraise + fileName)) return appraise;
        return IsVistaFlag ? GetWinDrive() + QLatin1Char('\\') : ZYBGETWinDir();
    }
    if (macro == QLatin1String("WINSYSDIR") || macro == QLatin1String("WINSYS"))
        return GetWinSysDir();
    if (macro == QLatin1String("QELINIDIR")) return GetQelIniPath();
    known = false;
    return {};
}

// What a single-value tag names: the file (maybe "") and its parts.
struct TagTarget {
    TagParts parts;
    QString file;
};

TagTarget TargetOf(const QString& tag) {
    TagTarget target;
    target.parts = TagSplit(tag);
    target.file = TagSubstituteDirectory(target.parts.filePart);
    return target;
}

QString ReadValue(const TagTarget& target) {
    if (target.file.isEmpty()) return target.parts.defaultValue;
    return INIRead(target.file, target.parts.section, target.parts.key, target.parts.defaultValue);
}

// The changes that save controls, each with the file it goes to.
struct TagWrite {
    QString file;
    vb::ProfileChange change;
};
using TagWrites = QList<TagWrite>;

void AddValue(TagWrites& writes, const TagTarget& target, const QString& value) {
    // A tag without a file queues nothing, so Store never sees an empty file name.
    if (target.file.isEmpty()) return;
    writes.append({target.file, {target.parts.section, target.parts.key, value}});
}

// Each file is written once, with all of its changes or none of them; the
// answer is the files that could not be written.
QList<TagUnwrittenFile> Store(const TagWrites& writes) {
    // The hash has no dependable order; this list keeps the files in the order they first appear.
    // Within a file the changes stay in the order they were queued, which ListWrites relies on.
    QStringList files;
    QHash<QString, QList<vb::ProfileChange>> changes;
    for (const TagWrite& write : writes) {
        if (!changes.contains(write.file)) files << write.file;
        changes[write.file].append(write.change);
    }
    QList<TagUnwrittenFile> unwritten;
    for (const QString& file : files) {
        QString why;
        // A file that fails is noted with its reason, and the remaining files are still written.
        if (!vb::WritePrivateProfileStrings(file, changes.value(file), &why))
            unwritten.append({file, why});
    }
    return unwritten;
}

// Pads the number with zeros to the tag's width: with prefix City and width 2, number 7 gives
// City07. A longer number is not cut, so 123 gives City123, and width 0 adds no zeros.
QString ListKey(const TagParts& parts, qsizetype number) {
    return parts.listPrefix +
           QString::number(number).rightJustified(parts.listWidth, QLatin1Char('0'));
}

vb::ListControl& ListOf(vb::Control& control) {
    auto* list = dynamic_cast<vb::ListControl*>(&control);
    // TagLstreadIni counts on this error number to pass over a control that has no list.
    if (!list) vb::Raise(vb::ErrNo::NoSuchMethod);
    return *list;
}

void SetText(vb::Control& control, const QString& text) {
    if (auto* box = dynamic_cast<vb::TextBox*>(&control)) return box->setText(text);
    if (auto* label = dynamic_cast<vb::Label*>(&control)) return label->setCaption(text);
    if (auto* combo = dynamic_cast<vb::ComboBox*>(&control)) return combo->setText(text);
    vb::Raise(vb::ErrNo::NoSuchMethod);
}

QString TextOf(vb::Control& control) {
    if (auto* box = dynamic_cast<vb::TextBox*>(&control)) return box->Text();
    if (auto* label = dynamic_cast<vb::Label*>(&control)) return label->Caption();
    if (auto* combo = dynamic_cast<vb::ComboBox*>(&control)) return combo->Text();
    vb::Raise(vb::ErrNo::NoSuchMethod);
}

// The names are in capitals because the form walks upper-case a control's type name before asking.
bool IsTextType(const QString& type) {
    return type == QLatin1String("TEXTBOX") || type == QLatin1String("AUTOCOMPLETE") ||
           type == QLatin1String("LABEL");
}
bool IsListType(const QString& type) {
    return type == QLatin1String("COMBOBOX") || type == QLatin1String("LISTBOX");
}

} // namespace

TagParts TagSplit(const QString& tag) {
    TagParts parts;
    // Without a "[" the whole tag is the file part, and section, key, default and list prefix stay
    // empty.
    const qsizetype open = tag.indexOf(QLatin1Char('['));
    parts.filePart = open < 0 ? tag : tag.left(open);
    parts.macro = UTrim(TextBetween(parts.filePart, QLatin1Char('<'), QLatin1Char('>')));
    const qsizetype macroEnd = parts.filePart.indexOf(QLatin1Char('>'));
    parts.fileName = macroEnd < 0 ? QString() : UTrim(parts.filePart.mid(macroEnd + 1));
    if (open < 0) return parts;

    const qsizetype close = tag.indexOf(QLatin1Char(']'), open + 1);
    // A section that is never closed takes the rest of the tag, which leaves no text for a key.
    parts.section = close < 0 ? tag.mid(open + 1) : tag.mid(open + 1, close - open - 1);
    const QString rest = close < 0 ? QString() : tag.mid(close + 1);
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    // The same rest serves both kinds of tag. [Main]Name|None gives section Main, key Name and
    // default None; without a "|" the key stays empty.
    if (bar >= 0) {
        parts.key = rest.left(bar);
        parts.defaultValue = rest.mid(bar + 1);
    }
    // For a list, [Towns]City## gives prefix City and width 2, one digit for each "#".
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    parts.listPrefix = hash < 0 ? rest : rest.left(hash);
    parts.listWidth = CountChar(tag, QStringLiteral("#"));
    return parts;
}

bool ErrTagLegit(const QString& tag) {
    ErrContext = QStringLiteral("ErrTagLegit");
    bool legit = false;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // Tests only that the marks occur, not their order, and "INI" may stand anywhere in
            // the tag in either case. The form walks use this to pass over controls whose Tag
            // serves another purpose.
            legit = tag.contains(QLatin1Char('[')) && tag.contains(QLatin1Char(']')) &&
                    tag.contains(QLatin1Char('<')) && tag.contains(QLatin1Char('>')) &&
                    tag.contains(QStringLiteral("INI"), Qt::CaseInsensitive);
        });
    });
    return legit;
}

QString TagSubstituteDirectory(const QString& filePart) {
    ErrContext = QStringLiteral("TagSubstituteDirectory");
    QString path;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        // The file name ends at the "|" that ends a tag's key; a bare file part gets one.
        QString part = filePart;
        if (!part.contains(QLatin1Char('|'))) part += QLatin1Char('|');
        const QString macro = UTrim(TextBetween(part, QLatin1Char('<'), QLatin1Char('>')));
        const qsizetype macroEnd = part.indexOf(QLatin1Char('>'));
        const QString fileName = UTrim(
            macroEnd < 0 ? QString()
                         : TextBetween(part.mid(macroEnd), QLatin1Char('>'), QLatin1Char('|')));
        // This macro stands for a complete path, so a file name written after it is ignored.
        if (macro == QLatin1String("GANTO77INIFILE")) {
            trap.run([&] { path = GetWinDrive() + QStringLiteral("\\APPRAISE\\GANTO77.INI"); });
            return;
        }
        trap.run([&] {
            bool known = false;
            const QString folder = MacroFolder(macro, fileName, known);
            // An unknown macro gives an empty path even when a file name follows, and the callers
            // take that as no file.
            path = known ? WithTrailingBackslash(folder) + fileName : QString();
        });
    });
    return path;
}

void ErrTagReadTag(vb::Control& control) {
    ErrContext = QStringLiteral("ErrTagReadTag");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        TagTarget target;
        trap.run([&] { target = TargetOf(control.Tag); });
        // The control is set even when the tag leads to no file; it then shows the default, and
        // its former text is gone.
        trap.run([&] { SetText(control, ReadValue(target)); });
    });
}

void ErrTagReadOptionTag(vb::OptionButton& option) {
    ErrContext = QStringLiteral("ErrTagReadOptionTag");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        TagTarget target;
        trap.run([&] { target = TargetOf(option.Tag); });
        trap.run([&] { option.setValue(TagStrToBool(ReadValue(target))); });
    });
}

void ErrTagReadBkBoxTag(vb::CheckBox& box) {
    ErrContext = QStringLiteral("ErrTagReadBkBoxTag");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        TagTarget target;
        trap.run([&] { target = TargetOf(box.Tag); });
        trap.run([&] {
            // The number the text begins with, rounded as the property takes it;
            // the check box refuses anything but 0, 1 and 2.
            const double number = std::nearbyint(vb::Val(ReadValue(target)));
            // In the usual rounding mode halves go to the even neighbour: 1.5 and 2.5 both become
            // 2 and pass, while 2.6 becomes 3 and raises. The range is tested on the double, so a
            // huge number is refused before the cast to int.
            if (number < 0 || number > 2) vb::Raise(vb::ErrNo::InvalidPropertyValue);
            box.setValue(static_cast<int>(number));
        });
    });
}

void TagLstreadIni(vb::Control& list) {
    ErrContext = QStringLiteral("TagLstreadIni");
    auto report = Reporter();
    vb::Trapped(
        [report](const vb::VbError& error) {
            // ListOf raises this for a control without a list; the step is skipped without asking
            // the user.
            return error.number() == vb::ErrNo::NoSuchMethod ? static_cast<int>(vb::Skip)
                                                             : report(error);
        },
        [&](vb::Trap& trap) {
            TagTarget target;
            trap.run([&] { target = TargetOf(list.Tag); });
            trap.run([&] { ListOf(list).Clear(); });
            // The list has been cleared by now, so a tag without a file leaves it empty.
            if (target.file.isEmpty()) return;
            // The section is read once for all its keys, and the items go in in one go.
            const INISection keys(target.file, target.parts.section);
            QStringList values;
            for (qsizetype number = 1;; ++number) {
                QString value;
                trap.run([&] { value = Trim(keys.Read(ListKey(target.parts, number))); });
                // A blank value ends the list just as a missing key does, so numbers after a gap
                // are not read. A read that failed and was skipped also leaves the value empty,
                // which keeps this loop from running on.
                if (value.isEmpty()) break;
                values << value;
            }
            trap.run([&] { ListOf(list).AddItems(values); });
        });
}

namespace {

// The saving rules: false when a text or a list item holds a line break and is left out.
bool TextWrites(vb::Control& control, TagWrites& writes) {
    const QString text = TextOf(control);
    // The text is refused before anything is queued, so the value saved earlier stays in the file.
    if (!vb::FitsProfileLine(text)) return false;
    AddValue(writes, TargetOf(control.Tag), text);
    return true;
}

void OptionWrites(vb::OptionButton& option, TagWrites& writes) {
    AddValue(writes, TargetOf(option.Tag), TagBoolToStr(option.Value()));
}

void BoxWrites(vb::CheckBox& box, TagWrites& writes) {
    AddValue(writes, TargetOf(box.Tag), QString::number(box.Value()));
}

bool ListWrites(vb::Control& list, TagWrites& writes) {
    const TagTarget target = TargetOf(list.Tag);
    const vb::ListControl& items = ListOf(list);
    // A refused item must leave no gap: the list is read up to its first missing number.
    QStringList kept;
    for (int i = 0; i < items.ListCount(); ++i)
        if (vb::FitsProfileLine(items.List(i))) kept << items.List(i);
    // Settled before the file is looked at, so refused items are reported even for a tag that
    // leads to no file.
    const bool whole = kept.size() == items.ListCount();
    if (target.file.isEmpty()) return whole;
    // A change with neither key nor value removes the whole section. It has to come before the
    // items: otherwise it would wipe them, and without it a list that shrank from 5 items to 3
    // would keep old keys 4 and 5. Other keys of the section go too, so a list needs a section to
    // itself.
    writes.append({target.file, {target.parts.section, std::nullopt, std::nullopt}});
    // Numbers follow the kept items, not their places in the control: if the second of three is
    // refused, the first and third are saved as 1 and 2.
    for (qsizetype i = 0; i < kept.size(); ++i)
        writes.append({target.file, {target.parts.section, ListKey(target.parts, i + 1), kept[i]}});
    return whole;
}

} // namespace

bool TagWriteTextTag(vb::Control& control) {
    TagWrites writes;
    // A refused text ends the save here, with no file touched.
    if (!TextWrites(control, writes)) return false;
    Store(writes);
    return true;
}

void TagWriteOptionTag(vb::OptionButton& option) {
    TagWrites writes;
    OptionWrites(option, writes);
    Store(writes);
}

void TagWriteBkBoxTag(vb::CheckBox& box) {
    TagWrites writes;
    BoxWrites(box, writes);
    Store(writes);
}

bool TagLstWriteIni(vb::Control& list) {
    TagWrites writes;
    // Unlike a refused text, a refused item does not stop the save: the others are stored, and
    // false tells that some were left out.
    const bool whole = ListWrites(list, writes);
    Store(writes);
    return whole;
}

void TagDeleteSection(const QString& tag) {
    const TagTarget target = TargetOf(tag);
    if (target.file.isEmpty()) return;
    INIDeleteSection(target.file, target.parts.section);
}

void TagReadForm(vb::Form& form) {
    for (vb::Control* control : form.Controls()) {
        // The type name picks the branch, and types not named here are passed over. The casts
        // below check the class as well, since the name alone does not prove that the pointer can
        // be used as that class.
        const QString type = control->TypeName().toUpper();
        if (IsTextType(type)) {
            if (ErrTagLegit(control->Tag)) ErrTagReadTag(*control);
        } else if (type == QLatin1String("OPTIONBUTTON")) {
            if (auto* option = dynamic_cast<vb::OptionButton*>(control);
                option && ErrTagLegit(control->Tag))
                ErrTagReadOptionTag(*option);
        } else if (IsListType(type)) {
            if (ErrTagLegit(control->Tag)) TagLstreadIni(*control);
        } else if (type == QLatin1String("CHECKBOX")) {
            if (auto* box = dynamic_cast<vb::CheckBox*>(control); box && ErrTagLegit(control->Tag))
                ErrTagReadBkBoxTag(*box);
        }
    }
}

TagWriteResult TagWriteForm(vb::Form& form) {
    TagWriteResult result;
    // One list gathers the changes of all controls, so that a file shared by many of them is
    // written once instead of once per control.
    TagWrites writes;
    for (vb::Control* control : form.Controls()) {
        const QString type = control->TypeName().toUpper();
        if (IsTextType(type)) {
            // The tag is tested first, so a control without a usable tag is neither saved nor
            // counted as refused.
            if (ErrTagLegit(control->Tag) && !TextWrites(*control, writes))
                result.refused << control;
        } else if (type == QLatin1String("OPTIONBUTTON")) {
            if (auto* option = dynamic_cast<vb::OptionButton*>(control);
                option && ErrTagLegit(control->Tag))
                OptionWrites(*option, writes);
        } else if (IsListType(type)) {
            if (ErrTagLegit(control->Tag) && !ListWrites(*control, writes))
                result.refused << control;
        } else if (type == QLatin1String("CHECKBOX")) {
            if (auto* box = dynamic_cast<vb::CheckBox*>(control); box && ErrTagLegit(control->Tag))
                BoxWrites(*box, writes);
        }
    }
    // Refused controls do not hold back the rest. The result keeps the two kinds of failure apart:
    // controls whose content did not fit, and files that could not be written.
    result.unwritten = Store(writes);
    return result;
}

QString TagValue(const QString& tag) {
    return ReadValue(TargetOf(tag));
}

bool TagStrToBool(const QString& text) {
    // Anything but a lone 0 counts as true, the empty text and "00" included. TagBoolToStr writes
    // 1 or 0, so a saved value reads back the same.
    return Trim(text) != QLatin1String("0");
}

QString TagBoolToStr(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

int CountChar(const QString& text, const QString& part) {
    // An empty part would be found at the same place again and again, and the loop below would not
    // end.
    if (part.isEmpty()) return 0;
    int count = 0;
    // The search resumes behind each find, so finds do not overlap: "##" occurs once in "###".
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}
