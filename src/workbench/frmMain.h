#pragma once
// The main window: the first window the program loads.

#include "platform/Form.h"

namespace vb {
class ListBox;
}

class frmMain : public vb::Form {
    Q_OBJECT
public:
    frmMain();

    // Hidden: every program name seen running, to know whether the appraisal program runs.
    vb::ListBox* lstProcesses;
};
