// The Conflict Copies dialog: lists the conflict copies of the database that
// a sync program left beside it and offers to merge them (Merge) or to leave
// them for now (Not now). It only asks; the main window merges.
#pragma once

#include "framework/dialog.h"

#include <span>
#include <string>
#include <vector>

class CConflictsDlg : public CMappedDialog<CConflictsDlg> {
  public:
    // Template IDD_CONFLICTS listing the copies' file names `names` (the
    // first kShownFiles of keeper/bounded_list.h, then "and N more").
    CConflictsDlg(HWND parent, std::vector<std::string> names);

    static std::span<const MessageMapEntry<CConflictsDlg>> MessageMap();

  protected:
    // Lists the copies; the focus on Merge.
    BOOL OnInitDialog() override;
    // IDH_CONFLICTS, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    std::vector<std::string> m_names;
};
