#pragma once
// The configuration dialog "Configuration": the program, user and data
// folders, which Ledgerly a start begins from, and the opening-screen,
// appraisal-program and added-zeroes preferences of KVT.INI. Setup >
// Configuration shows it modally and unloads it by name.
//
// Every bound control is tied to its key by its tag and loaded when the
// window loads. Only OK saves: it refuses folders that cannot be used (each
// named with its box and the reason), makes a missing program or user folder
// after a notice, writes KVT.INI whole or not at all, and only then takes the
// folders and the added zeroes into the settings in use. Cancel and the close
// box change nothing but the window's recorded placement.
//
// Keys: Enter is OK, Escape is Cancel, Ctrl+Tab changes the tab.

#include "platform/Form.h"

#include <QVector>

namespace vb {
class CheckBox;
class CommandButton;
class Frame;
class Label;
class OptionButton;
class TabControl;
class TextBox;
} // namespace vb

class frmConfig : public vb::Form {
    Q_OBJECT
public:
    frmConfig();

    vb::TabControl* tdgConfig;
    vb::CheckBox* chkOpeningScreen;

    // "Directories"
    vb::Frame* Frame1;
    vb::Label* Label1;
    vb::TextBox* txtDataDir;
    vb::CommandButton* cmdChooseDataDir;
    vb::Label* lblUserDir;
    vb::TextBox* txtUserDir;
    vb::CommandButton* cmdChooseUserDir;
    vb::Label* lblProgramDir;
    vb::TextBox* txtProgramDir;
    vb::CommandButton* cmdChooseProgDir;
    vb::Frame* Frame2;
    // 0 "Default Data Directory" (bound to MDBFILEPATH), 1 "Last opened Data Directory".
    QVector<vb::OptionButton*> optDirToUse;
    vb::CommandButton* cmdOk;
    vb::CommandButton* cmdCancel;

    // "Other"
    vb::Frame* Frame4;
    vb::CheckBox* chkAddZeroes;
    vb::Frame* Frame3;
    vb::CheckBox* Check1;
    vb::CommandButton* cmdOk2;
    vb::CommandButton* PushButton1;

protected:
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_Unload(int& cancel) override;

private:
    void cmdOk_Click();
    void cmdCancel_Click();
    void tdgConfig_Click();
    // Lets the user pick a folder for the box through the folder chooser.
    void ChooseFolder(vb::TextBox& box);
    // Enter and Escape press the OK and Cancel of the tab shown.
    void FollowTabButtons();
    // The steps of OK; each false when the dialog has to stay open.
    bool FoldersUsable();
    bool MakeFolders();
    bool SaveSettings();
};
