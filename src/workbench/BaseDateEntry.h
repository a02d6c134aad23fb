#pragma once
// The effective-date box of a window (the main window's and the record
// editor's): what typing, leaving the box, Enter and the calendar do to it.
//
// Typing only colours the box. The date takes effect when the user commits
// the text (Enter, leaving the box, a calendar pick) or when the program
// sets it: a pass run at a date half typed on the way (12/15/2009 edited
// into 11/15/2009 passes through 1/15/2009) would take the user's own marks
// off records that are invalid at that date. Enter commits and stays in the
// box; it never presses the window's default button.

#include <functional>
#include <QObject>

namespace vb {
class TextBox;
}

class BaseDateEntry : public QObject {
public:
    // What committing does to the text: the main window writes a date in
    // full (1/5/09 becomes 1/5/2009, which then applies); the record editor
    // keeps the text as typed, so a text that is no valid date stays red and
    // changes nothing.
    enum class OnCommit { WriteInFull, KeepAsTyped };

    // `apply` runs once a valid date is committed, after EffectiveDate was set.
    BaseDateEntry(vb::TextBox& box, std::function<void()> apply, OnCommit onCommit);

    // The box's Change: the colour, and the program's own date applied at once.
    void Changed();
    // The box is left (its Validate) or Enter is pressed: a typed valid date applies.
    void Commit();
    // The calendar icon: the picker on the box's date, then the focus back in the box.
    void PickFromCalendar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    vb::TextBox& box_;
    std::function<void()> apply_;
    OnCommit onCommit_;
    // A valid date was typed into the box and is not applied yet.
    bool typed_ = false;
};
