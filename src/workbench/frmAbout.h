#pragma once
// The about box: the program's picture with its version, and "Ok". The main
// window's Help > About shows it modeless; it stays above the program's other
// windows while it is open.

#include "platform/Form.h"

namespace vb {
class CommandButton;
class Image;
} // namespace vb

class frmAbout : public vb::Form {
    Q_OBJECT
public:
    frmAbout();

    vb::Image* aicAlphaImage1;
    vb::CommandButton* cmdOK;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    void cmdOK_Click();
};
