#pragma once
// The main window: the first window the program loads.

#include "platform/Form.h"

class frmMain : public vb::Form {
    Q_OBJECT
public:
    frmMain();
};
