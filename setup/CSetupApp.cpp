/*
 * Shows the setup dialog modally and returns 0 however it ends.
 */
#include "setup/CSetupApp.h"

#include "setup/CSetupDlg.h"

int CSetupApp::InitInstance() {
    CSetupDlg dlg;
    dlg.DoModal();
    return 0;
}
