// The About box: version, a short notice, the logo and the icon.
#pragma once

#include "framework/dialog.h"

class CAboutDlg : public CDialog {
  public:
    explicit CAboutDlg(HWND parent = nullptr);

  protected:
    // Centres the box over its owner, the main window.
    BOOL OnInitDialog() override;
    // Frees the logo's bitmap.
    void OnDestroy() override;
};
