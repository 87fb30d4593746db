#include "ui/find_dlg.h"

#include "database/info_database.h"
#include "database/info_entry.h"
#include "help/context_ids.h"
#include "keeper/bounded_list.h"
#include "keeper/entry_search.h"
#include "description_order.h"
#include "resource.h"

#include <algorithm>
#include <vector>

namespace {

// What the line below the list says of `found` entries; nothing before a
// word is typed.
std::string CountText(bool anyWord, std::size_t found) {
    if (!anyWord)
        return {};
    if (found == 0)
        return "No entry matches.";
    if (found == 1)
        return "1 entry";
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

    // The descriptions as the main window's list shows and orders them.
    m_listed.clear();
    m_listed.reserve(found.size());
    for (const CInfoEntry* entry : found) {
        const std::string_view text = entry->DescriptionView();
        m_listed.emplace_back(text.substr(0, text.find('\0')));
    }
    std::sort(m_listed.begin(), m_listed.end(), DescriptionBefore);

    // The list holds no texts of its own (it draws them from m_listed), so
    // that every match is listed at once however many there are.
    HWND list = ::GetDlgItem(m_hWnd, IDC_FIND_LIST);
    ::SendMessageW(list, LB_SETCOUNT, m_listed.size(), 0);
    ::InvalidateRect(list, nullptr, TRUE);
    const bool anyWord = !fits || !query.Empty();
    SetDlgItemTextA(m_hWnd, IDC_FIND_COUNT, CountText(anyWord, m_listed.size()).c_str());
}

bool CFindDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM && wParam == IDC_FIND_LIST) {
        DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    return CMappedDialog<CFindDlg>::OnMessage(message, wParam, lParam, result);
}

void CFindDlg::DrawListItem(const DRAWITEMSTRUCT& item) const {
    RECT place = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &place, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID < m_listed.size()) {
        const std::string& text = m_listed[item.itemID];
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT inside = place;
        inside.left += 2;
        ::DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &inside,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(item.hDC, &place);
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
    if (static_cast<std::size_t>(item) >= m_listed.size())
        return;
    m_strChosen = m_listed[static_cast<std::size_t>(item)];
    EndDialog(IDOK);
}

DWORD CFindDlg::HelpContext() const {
    return IDH_FIND;
}
