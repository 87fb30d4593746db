// The About box: version, a short notice, the logo and the icon.
#pragma once

#include "framework/dialog.h"

class CAboutDlg : public CDialog {
  public:
    explicit CAboutDlg(HWND parent = nullptr);

  protected:
    // Centres the box over its owner, the main window; shows the logo and
    // the icon at the size for the box's display scale.
    BOOL OnInitDialog() override;
    // The logo and the icon again, at the size for the new scale.
    void OnDpiChanged() override;
    // Frees the logo's bitmap and the icon.
    void OnDestroy() override;
    // F1: the guide's first page, which says what the program is.
    DWORD HelpContext() const override;

  private:
    void ShowPictures();
    // The icon's control and the logo's (the box's only picture controls).
    HWND PictureControl(DWORD type) const;

    HICON m_hScaledIcon = nullptr; // the icon's image for the box's scale, the box's own
};
