#pragma once
// The main window: the first window the program loads.

#include "platform/Form.h"

namespace vb {
class DataControl;
class ListBox;
}

class frmMain : public vb::Form {
    Q_OBJECT
public:
    frmMain();

    // The open Ledgerly: the records the grid shows.
    vb::DataControl* adoLedgerly;
    // Hidden: every program name seen running, to know whether the appraisal program runs.
    vb::ListBox* lstProcesses;

protected:
    void Form_Load() override;
};
