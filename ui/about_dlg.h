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
    // F1: the guide's first page, which says what the program is.
    DWORD HelpContext() const override;
};
