#pragma once
// The opening screen "Select File to Calculate": shown modally by the main
// window's start-up, which unloads it by name once it has closed.
//
// Loading it refuses a second running copy of the program while the first
// shows its own opening screen. "Go!" chooses start mode "C" and the main
// window's LedgerlyChosen, and hands "Create Map" on to the import
// (ShowDetailedMapping); the close box leaves start mode "D" and nothing
// chosen. F1 and the two help labels open the help file, when there is one.
// "Don't show again" starts clear and is only saved (SPLASH1 of KVT.INI).

#include "platform/Form.h"

#include <QVector>

namespace vb {
class CheckBox;
class CommandButton;
class Image;
class Label;
class TextBox;
} // namespace vb

class frmSplash1 : public vb::Form {
    Q_OBJECT
public:
    frmSplash1();

    vb::Image* aicAlphaImage1;
    vb::CommandButton* cmdOK;
    vb::CheckBox* cbShowDetailedMapping;
    vb::CheckBox* chkDontShow;
    vb::Label* Label1;
    vb::Label* lblHelpLink;
    // Hidden: start modes "D", "C" and "N" by index; nothing shows them.
    QVector<vb::CommandButton*> cmdOpenType;
    vb::CommandButton* Command1; // hidden
    vb::TextBox* txtHeight;      // hidden

protected:
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_Unload(int& cancel) override;

private:
    void cmdOK_Click();
    void cmdOpenType_Click(int index);
    void Command1_Click();
    // Opens KVT.CHM of the program folder through the shell; nothing when it is missing.
    void OpenHelpFile();
};
