#pragma once

// The installer program: runs its dialog once and ends when it closes. Needs a QApplication.
class CSetupApp {
public:
    // Returns the program's exit code.
    int InitInstance();
};
