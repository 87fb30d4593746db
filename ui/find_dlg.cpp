#include "ui/find_dlg.h"

#include "database/info_database.h"
#include "database/info_entry.h"
#include "help/context_ids.h"
#include "keeper/bounded_list.h"
#include "keeper/entry_search.h"
#include "resource.h"

#include <vector>

namespace {

// What the line below the list says of `found` entries, `listed` of them
// in the list; nothing before a word is typed.
std::string CountText(bool anyWord, std::size_t found, std::size_t listed) {
    if (!anyWord)
        return {};
    if (found == 0)
        return "No entry matches.";
    if (found == 1)
        return "1 entry";
    if (listed < found)
        return "The first " + GroupedCount(listed) + " of " + GroupedCount(found) +
               " entries: type another word to narrow them.";
    return GroupedCount(found) + " entries";
}

} // namespace

CFindDlg::CFindDlg(HWND parent, const CInfoDatabase& database)
    : CMappedDialog(IDD_FIND, parent), m_database(database) {}

std::span<const MessageMapEntry<CFindDlg>> CFindDlg::MessageMap() {
    static const MessageMapEntry<CFindDlg> entries[] = {
        OnCommandEntry<CFindDlg>(IDC_FIND_TEXT, EN_CHANGE, &CFindDlg::OnTextChange),
        OnCommandEntry<CFindDlg>(IDC_FIND_LIST, LBN_DBLCLK, &CFindDlg::OnListDoubleClick),
        OnCommandEntry<CFindDlg>(IDC_HELP_BUTTON, BN_CLICKED, &CFindDlg::OnHelp),
    };
    return entries;
}

BOOL CFindDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessageW(m_hWnd, IDC_FIND_TEXT, EM_LIMITTEXT, 255, 0);
    GotoDlgCtrl(::GetDlgItem(m_hWnd, IDC_FIND_TEXT));
    return FALSE;
}

bool CFindDlg::PreTranslateMessage(MSG* message) {
    if (message->message == WM_KEYDOWN && m_hWnd &&
        message->hwnd == ::GetDlgItem(m_hWnd, IDC_FIND_TEXT)) {
        switch (message->wParam) {
        case VK_DOWN:
        case VK_UP:
        case VK_NEXT:
        case VK_PRIOR:
            // With nothing selected yet, the first key selects the first
            // entry; then the list moves its selection as for its own keys.
            if (SendDlgItemMessageW(m_hWnd, IDC_FIND_LIST, LB_GETCURSEL, 0, 0) == LB_ERR)
                SendDlgItemMessageW(m_hWnd, IDC_FIND_LIST, LB_SETCURSEL, 0, 0);
            else
                SendDlgItemMessageW(m_hWnd, IDC_FIND_LIST, WM_KEYDOWN, message->wParam,
                                    message->lParam);
            return true;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(message);
}

void CFindDlg::OnTextChange() {
    CWnd field;
    field.Attach(::GetDlgItem(m_hWnd, IDC_FIND_TEXT));
    // A character the code page cannot hold is in no entry's text.
    const bool fits = field.TextFitsCodePage();
    const EntryQuery query(fits ? field.GetWindowText() : std::string());
    std::vector<const CInfoEntry*> found;
    if (!query.Empty())
        found = FindEntries(m_database, query);

    HWND list = ::GetDlgItem(m_hWnd, IDC_FIND_LIST);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const std::size_t listed = found.size() < kMostListed ? found.size() : kMostListed;
    ::SendMessageW(list, LB_INITSTORAGE, listed, listed * 32);
    for (std::size_t i = 0; i < listed; ++i) {
        // The description as the main window's list shows it.
        const std::string_view text = found[i]->DescriptionView();
        const std::string description(text.substr(0, text.find('\0')));
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    const bool anyWord = !fits || !query.Empty();
    SetDlgItemTextA(m_hWnd, IDC_FIND_COUNT, CountText(anyWord, found.size(), listed).c_str());
}

void CFindDlg::OnListDoubleClick() {
    OnOK();
}

void CFindDlg::OnOK() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_FIND_LIST);
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (count <= 0 || count == LB_ERR)
        return;
    LRESULT item = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (item == LB_ERR)
        item = 0;
    const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
    if (length == LB_ERR)
        return;
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    const LRESULT got = ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item),
                                       reinterpret_cast<LPARAM>(text.data()));
    if (got == LB_ERR)
        return;
    m_strChosen.assign(text.data(), static_cast<std::size_t>(got));
    EndDialog(IDOK);
}

DWORD CFindDlg::HelpContext() const {
    return IDH_FIND;
}
