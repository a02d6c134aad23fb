#pragma once
// The folder chooser "Select A Path": a drive list, a folder list and a box
// that mirrors the chosen folder. The caller presets the drive and the
// folder, shows the window modally, reads txtFilename once it is hidden (the
// folder after OK, "" after Cancel) and unloads it.

#include "platform/Form.h"

namespace vb {
class CommandButton;
class DirListBox;
class DriveListBox;
class Label;
class TextBox;
} // namespace vb

class frmPath : public vb::Form {
    Q_OBJECT
public:
    frmPath();

    vb::TextBox* txtFilename;
    vb::Label* Label1;
    vb::DriveListBox* drvDrive;
    vb::Label* Label2;
    vb::DirListBox* dirPath;
    vb::CommandButton* cmdCancel;
    vb::CommandButton* cmdOK;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

private:
    void drvDrive_Change();
    void dirPath_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
};
