// The Find dialog: one field for words and, below it, every entry whose
// description, user name, URL, hint or comments hold them all
// (keeper/entry_search.h), the list following each change of the field.
// Show (Enter, a double-click) ends it with the entry chosen; Close (Esc)
// with none. It only asks; the main window shows the entry.
#pragma once

#include "framework/dialog.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class CInfoDatabase;

class CFindDlg : public CMappedDialog<CFindDlg> {
  public:
    // Template IDD_FIND, searching `database`, which must outlive the dialog
    // and stay unchanged while it runs.
    CFindDlg(HWND parent, const CInfoDatabase& database);

    // The description of the entry chosen, once the dialog ended with IDOK.
    const std::string& ChosenDescription() const { return m_strChosen; }
    // The descriptions the list shows, in its order.
    const std::vector<std::string>& Listed() const { return m_listed; }

    static std::span<const MessageMapEntry<CFindDlg>> MessageMap();

    // Down, Up, Page Down and Page Up typed in the field move the list's
    // selection, the focus staying in the field.
    bool PreTranslateMessage(MSG* message) override;

  protected:
    // The field empty with the focus, the list empty.
    BOOL OnInitDialog() override;
    // Show: the selected entry (the first listed when none is selected) as
    // the choice, ending with IDOK; nothing when the list is empty.
    void OnOK() override;
    // Draws the list's items (it holds none of its own: LBS_NODATA).
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // IDH_FIND, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;

  private:
    // The field changed: the list and the count again.
    void OnTextChange();
    void OnListDoubleClick();
    void DrawListItem(const DRAWITEMSTRUCT& item) const;

    const CInfoDatabase& m_database;
    std::string m_strChosen;
    // What the list shows, sorted as the main window's list is.
    std::vector<std::string> m_listed;
};
