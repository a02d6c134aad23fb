#pragma once
// The "Database Already Exists" prompt: asked by the start-up open step before
// a new, empty Ledgerly would replace a file of the same name. The caller
// puts the path into txtFilename, shows the prompt modally and reads the
// answer from OverwriteChoice (0 overwrite, 2 cancel, 3 exit) once it has
// closed. It cannot be closed without an answer.

#include "platform/Form.h"

#include <QVector>

#include <cstdint>

// The prompt's answer: -1 none yet, 0 overwrite, 1 go on (set by the open
// step when no prompt was needed), 2 cancel, 3 exit.
extern int16_t OverwriteChoice;

namespace vb {
class CommandButton;
class Label;
class TextBox;
} // namespace vb

class frmOverwrite : public vb::Form {
    Q_OBJECT
public:
    frmOverwrite();

    vb::TextBox* txtFilename;
    vb::Label* lblOverwrite;
    // The answer buttons by the answer they give: 0, 2 and 3; index 1 is not used.
    QVector<vb::CommandButton*> cmdExit;
    vb::Label* lblmsg;
    vb::CommandButton* cmdOverwrite; // below the client area, no action

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void cmdExit_Click(int index);
};
