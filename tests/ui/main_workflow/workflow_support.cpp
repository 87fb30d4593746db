#include "workflow_support.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace workflow_test {

namespace {

// The entry fields and the Generate Password button, enabled together.
const int kEntryControls[] = {IDC_GENERATE_PASSWORD, IDC_PASSWORD, IDC_COMMENTS, IDC_HINT, IDC_URL,
                              IDC_USER_NAME};
// Controls that no event disables.
const int kAlwaysEnabled[] = {IDC_DESCRIPTION, IDC_NEW, IDC_HELP_BUTTON, IDC_ABOUT, IDCANCEL};

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char above 127 can have.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gives lists from different sources one common order, so that they can be compared element by
// element. Texts that differ only in case count as equal here, and std::sort promises no order
// between them.
void SortByDescription(std::vector<std::string>& texts) {
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
}

// Shows line breaks as visible escapes, so a two-line comment prints as "line one\r\nline two" on
// one line of a failure message. Quotes and backslashes inside the text pass through unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

void PrintTexts(const Texts& t, std::ostream* os) {
    *os << "{user=" << Quoted(t.user) << " password=" << Quoted(t.password)
        << " hint=" << Quoted(t.hint) << " url=" << Quoted(t.url)
        << " comments=" << Quoted(t.comments) << "}";
}

// The descriptions as the main window's list shows them.
struct Collector {
    // Owned copies, since the views passed to the callback need not outlive it. They stand in the
    // order the database reports them until the caller sorts them.
    std::vector<std::string> texts;
    void Fill(const CInfoDatabase& database) {
        texts.clear();
        database.ForEachDescription(
            [this](std::string_view description) { texts.emplace_back(description); });
    }
};

} // namespace

// GoogleTest finds this overload through the namespace of Shown, so it has to stay outside the
// unnamed namespace.
void PrintTo(const Shown& s, std::ostream* os) {
    if (s.closed) {
        *os << "{closed}";
        return;
    }
    *os << "{box=" << Quoted(s.box) << " fields=" << (s.fields ? "enabled" : "disabled") << " ";
    PrintTexts(s.texts, os);
    *os << " buttons=" << Quoted(s.buttons) << " new=" << s.isNew << " modified=" << s.modified
        << " current=" << Quoted(s.current)
        << " entry=" << (s.entry ? Quoted(*s.entry) : std::string("none"));
    // Left out when unset, which is also the case once ExpectShown has dropped a selection that
    // the step does not check.
    if (s.selected)
        *os << " selected=" << Quoted(*s.selected);
    *os << "}";
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << Quoted(e.description) << " ";
    PrintTexts(e.texts, os);
}

// Cancel is the one button enabled, in line with the invariant that it is enabled for a new entry
// even without a change. The selection stays unset and is therefore not checked.
Shown StartState() {
    return {.box = "", .fields = true, .buttons = "C", .isNew = true};
}

// The button letters must keep the order in which Now() appends them: kBank has a URL and gives
// "LD", kMail has none and gives "D".
Shown StoredState(const Entry& entry) {
    return {.box = entry.description,
            .fields = true,
            .texts = entry.texts,
            .buttons = entry.texts.url.empty() ? "D" : "LD",
            .current = entry.description,
            .entry = entry.description};
}

// Relies on the defaults of Shown: fields disabled, texts and buttons empty, no current entry.
Shown NothingState(const std::string& box) {
    return {.box = box};
}

Shown ClosedState() {
    return {.closed = true};
}

void MakeFile(const std::string& path, const std::string& password,
              const std::vector<Entry>& entries) {
    // Made anew whatever is there: the password is taken as an open that
    // finds no file takes it.
    CInfoDatabase writer(path);
    writer.OpenRead(password.c_str(), FileLayer::ReadStatus::NotFound, {});
    for (const Entry& e : entries)
        writer.AddEntry({e.description.c_str(), e.texts.user.c_str(), e.texts.password.c_str(),
                         e.texts.hint.c_str(), e.texts.comments.c_str(), e.texts.url.c_str()});
    if (!writer.Save())
        ADD_FAILURE() << "could not write " << path;
}

std::vector<Entry> EntriesOf(const CInfoDatabase& database) {
    Collector collector;
    collector.Fill(database);
    SortByDescription(collector.texts);
    std::vector<Entry> entries;
    for (const std::string& description : collector.texts) {
        const CInfoEntry* e = database.FindEntry(description.c_str());
        if (!e) {
            ADD_FAILURE() << "no entry for listed description " << Quoted(description);
            continue;
        }
        entries.push_back({e->Description(),
                           {e->UserName(), std::string(e->Password().View()), e->Hint(), e->Url(),
                            e->Comments()}});
    }
    return entries;
}

FileContent ReadFile(const std::string& path, const std::string& password) {
    CInfoDatabase reader(path);
    FileContent content;
    const OpenResult opened = reader.Open(password.c_str());
    content.loaded = opened != OpenResult::Unreadable;
    content.matches = opened == OpenResult::Opened;
    content.entries = EntriesOf(reader);
    return content;
}

// Binary mode keeps CR LF pairs as they are, and the stream buffer iterators skip no blanks. A
// file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// True for a folder too; a query that fails for whatever reason counts as absent.
bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Replaces the whole attribute set rather than one bit, so other attributes the file had are lost.
void SetReadOnly(const std::string& path, bool readOnly) {
    SetFileAttributesA(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

ui_test::ModalDialogs::Action LoginWith(std::vector<std::string> attempts) {
    return [attempts](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_SECURITY));
        for (const std::string& typed : attempts) {
            ui_test::TypeMasterPassword(dialog.m_hWnd, typed);
            ui_test::Click(dialog.m_hWnd, IDOK);
            if (dialog.HasEnded())
                return;
        }
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
    };
}

ui_test::ModalDialogs::Action CancelLogin(std::string typed) {
    return [typed](CDialog& dialog) {
        EXPECT_EQ(dialog.TemplateId(), static_cast<UINT>(IDD_SECURITY));
        ui_test::Type(dialog.m_hWnd, IDC_SECURITY_PASSWORD, typed);
        ui_test::Click(dialog.m_hWnd, IDCANCEL);
    };
}

void ChooseFromList(HWND dialog, const std::string& text) {
    HWND combo = GetDlgItem(dialog, IDC_DESCRIPTION);
    // The item with exactly this text (the box's own search ignores case
    // and may take other texts as equal).
    std::vector<std::string> items = ui_test::ListItems(dialog, IDC_DESCRIPTION);
    // The position found here serves as the list box index below, so ListItems must give the items
    // in the control's own order. Among equal texts the first is taken.
    auto found = std::find(items.begin(), items.end(), text);
    int index = found == items.end() ? CB_ERR : static_cast<int>(found - items.begin());
    if (index == CB_ERR) {
        ADD_FAILURE() << "no list item " << Quoted(text);
        return;
    }
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the size is set beforehand. The call supplies the handle of the
    // drop-down list, which is a window separate from the combo box.
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Scrolls the item into view before its rectangle is read; otherwise the click point could lie
    // outside the visible list.
    SendMessageA(info.hwndList, LB_SETTOPINDEX, index, 0);
    RECT item = {};
    SendMessageA(info.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    // The middle of the item in the list's client coordinates: a rectangle from (0, 16) to (100,
    // 32) gives (50, 24).
    LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(info.hwndList, WM_MOUSEMOVE, 0, point);
    SendMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(info.hwndList, WM_LBUTTONUP, 0, point);
    ui_test::PumpMessages();
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
        ADD_FAILURE() << "the list stayed open after the click on " << Quoted(text);
}

// Settings left over from an earlier run would change how the window starts, so each test begins
// with both sections empty.
WorkflowTest::WorkflowTest() {
    ui_test::ClearProfileSection("Location");
    ui_test::ClearProfileSection("Passgen");
}

// The window goes first, so that anything it stores while being destroyed is cleared as well.
WorkflowTest::~WorkflowTest() {
    Discard();
    ui_test::ClearProfileSection("Location");
    ui_test::ClearProfileSection("Passgen");
}

void WorkflowTest::TearDown() {
    EXPECT_EQ(m_dialogs.Unexpected(), 0) << "a modal dialog opened that the test did not expect";
}

// The action has to be queued before the window exists, because the Security dialog is modal and
// runs while the window is being opened.
void WorkflowTest::Open(ui_test::ModalDialogs::Action security, std::string path) {
    m_dialogs.Then(std::move(security));
    OpenWindow(std::move(path));
}

// The data file must be set before Create. A failed assertion leaves only this function, so the
// calling test carries on.
void WorkflowTest::OpenWindow(std::string path) {
    Discard();
    m_dlg = std::make_unique<CKeyfolioDlg>();
    m_dlg->m_strDataFile = path.empty() ? Path() : path;
    ASSERT_TRUE(m_dlg->Create());
    ui_test::PumpMessages();
}

// Harmless without a window. Pumping afterwards handles messages still posted, before another
// window is created.
void WorkflowTest::Discard() {
    m_dlg.reset();
    ui_test::PumpMessages();
}

Shown WorkflowTest::Now() {
    if (Closed())
        return ClosedState();
    HWND h = Hwnd();
    Shown s;
    s.box = ui_test::Text(h, IDC_DESCRIPTION);
    // The user name field stands for all entry controls; CheckInvariants verifies that the others
    // agree with it.
    s.fields = ui_test::Enabled(h, IDC_USER_NAME);
    s.texts = {ui_test::Text(h, IDC_USER_NAME), ui_test::Text(h, IDC_PASSWORD),
               ui_test::Text(h, IDC_HINT), ui_test::Text(h, IDC_URL),
               ui_test::Text(h, IDC_COMMENTS)};
    // The order of this table fixes the order of the letters in the snapshot.
    const std::pair<int, char> buttons[] = {
        {IDC_LAUNCH, 'L'}, {IDC_SAVE, 'S'}, {IDC_CANCEL_ENTRY, 'C'}, {IDC_DELETE, 'D'}};
    for (auto [id, letter] : buttons)
        if (ui_test::Enabled(h, id))
            s.buttons += letter;
    s.isNew = m_dlg->IsNewEntry();
    s.modified = m_dlg->IsModified();
    s.current = m_dlg->m_strCurrentDescription;
    if (m_dlg->m_pCurrentEntry)
        s.entry = m_dlg->m_pCurrentEntry->Description();
    int selection = static_cast<int>(SendDlgItemMessageA(h, IDC_DESCRIPTION, CB_GETCURSEL, 0, 0));
    // Now() sets the selection for every open window, with an empty string for none; whether it
    // counts is decided in ExpectShown.
    s.selected = selection == CB_ERR ? std::string() : m_dlg->m_cbDescription.GetLBText(selection);
    return s;
}

void WorkflowTest::ExpectShown(const Shown& expected, const std::string& step) {
    Shown now = Now();
    // An unset expectation means "do not check", while an expected empty string still demands that
    // nothing is selected.
    if (!expected.selected)
        now.selected.reset();
    EXPECT_EQ(now, expected) << "state after step: " << step;
}

void WorkflowTest::CheckInvariants(const std::string& step) {
    if (Closed())
        return;
    SCOPED_TRACE("invariants after step: " + step);
    HWND h = Hwnd();
    for (int id : kAlwaysEnabled)
        EXPECT_TRUE(ui_test::Enabled(h, id)) << "control " << id << " disabled";
    bool fields = ui_test::Enabled(h, IDC_USER_NAME);
    for (int id : kEntryControls)
        EXPECT_EQ(ui_test::Enabled(h, id), fields) << "control " << id << " out of step";
    EXPECT_EQ(ui_test::Enabled(h, IDC_LAUNCH), fields && !ui_test::Text(h, IDC_URL).empty())
        << "Launch does not follow the fields and the URL";

    CKeyfolioDlg& d = *m_dlg;
    const bool isNew = d.IsNewEntry();
    const bool modified = d.IsModified();
    const std::string& current = d.m_strCurrentDescription;
    std::vector<std::string> list = ui_test::ListItems(h, IDC_DESCRIPTION);
    if (!isNew && !current.empty()) {
        EXPECT_NE(d.m_pCurrentEntry, nullptr);
        EXPECT_EQ(d.m_pCurrentEntry, d.m_session.Database().FindEntry(current.c_str()));
        EXPECT_EQ(std::count(list.begin(), list.end(), current), 1)
            << "the list lacks the current description " << Quoted(current);
    }
    if (current.empty()) {
        EXPECT_EQ(d.m_pCurrentEntry, nullptr) << "a current entry without a current description";
    }

    std::vector<std::string> stored;
    for (const Entry& e : EntriesOf(d.m_session.Database()))
        stored.push_back(e.description);
    SortByDescription(list);
    EXPECT_EQ(list, stored) << "the list does not mirror the database";

    if (isNew || !current.empty()) {
        EXPECT_TRUE(fields) << "an entry is shown or new, but its fields are disabled";
    } else {
        EXPECT_FALSE(fields) << "nothing is shown, but the fields are enabled";
        for (int id : {IDC_USER_NAME, IDC_PASSWORD, IDC_HINT, IDC_URL, IDC_COMMENTS})
            EXPECT_EQ(ui_test::Text(h, id), "")
                << "nothing is shown, but field " << id << " holds text";
        EXPECT_FALSE(modified);
    }
    if (ui_test::Enabled(h, IDC_SAVE)) {
        EXPECT_TRUE(modified) << "Save enabled without a change";
    }
    EXPECT_EQ(ui_test::Enabled(h, IDC_CANCEL_ENTRY), modified || isNew)
        << "Cancel enabled other than for a change or a new entry";
    if (ui_test::Enabled(h, IDC_DELETE)) {
        EXPECT_FALSE(isNew) << "Delete enabled for a new entry";
    }
}

void WorkflowTest::CheckFileMatchesWindow(const std::string& password) {
    SCOPED_TRACE("the file read back under " + Quoted(password));
    FileContent file = ReadFile(m_dlg->m_session.Path(), password);
    EXPECT_TRUE(file.loaded);
    EXPECT_TRUE(file.matches);
    EXPECT_EQ(file.entries, EntriesOf(m_dlg->m_session.Database()))
        << "the file differs from memory";
    if (Closed())
        return;
    std::vector<std::string> list = ui_test::ListItems(Hwnd(), IDC_DESCRIPTION);
    SortByDescription(list);
    std::vector<std::string> inFile;
    for (const Entry& e : file.entries)
        inFile.push_back(e.description);
    EXPECT_EQ(list, inFile) << "the list differs from the file";
    Shown now = Now();
    if (!now.isNew && !now.current.empty() && !now.modified) {
        auto found = std::find_if(file.entries.begin(), file.entries.end(),
                                  [&](const Entry& e) { return e.description == now.current; });
        ASSERT_NE(found, file.entries.end()) << "the file lacks the entry shown";
        EXPECT_EQ(*found, (Entry{now.box, now.texts})) << "the fields differ from the file";
    }
}

Act TypeIn(int id, std::string text) {
    return [id, text](WorkflowTest&, HWND h) { ui_test::Type(h, id, text); };
}

Act Press(int id, std::vector<int> answers) {
    return [id, answers](WorkflowTest& t, HWND h) {
        // BM_CLICK reaches the handler even when the button is disabled,
        // which no user can do.
        if (!ui_test::Enabled(h, id)) {
            // Returns before any answer is queued, so the answer count stays at zero for this
            // step.
            ADD_FAILURE() << "button " << id << " is disabled; a user cannot press it";
            return;
        }
        // Queued ahead of the click, because the boxes open while the click is being handled.
        for (int answer : answers)
            t.m_boxes.Answer(answer);
        t.m_answersQueued += answers.size();
        ui_test::Click(h, id);
    };
}

Act Choose(std::string item, std::vector<int> answers) {
    return [item, answers](WorkflowTest& t, HWND h) {
        for (int answer : answers)
            t.m_boxes.Answer(answer);
        t.m_answersQueued += answers.size();
        ChooseFromList(h, item);
    };
}

Act Do(std::function<void()> action) {
    return [action](WorkflowTest&, HWND) { action(); };
}

void SessionTest::Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // Each step starts with an empty record and a zero count, so boxes and answers are judged
        // for that step alone.
        m_boxes.Clear();
        m_answersQueued = 0;
        // The handle is fetched anew for each step, so a step may close or reopen the window; it
        // is null when there is none.
        step.act(*this, Hwnd());
        ui_test::PumpMessages();
        EXPECT_EQ(m_boxes.Ids(), step.boxes) << "message boxes of step: " << step.name;
        // Two answers queued with one box shown stops the session here. Surplus boxes pass this
        // line but fail the comparison above.
        ASSERT_LE(m_answersQueued, m_boxes.Ids().size())
            << "answers left unused by step: " << step.name;
        ExpectShown(step.expect, step.name);
        CheckInvariants(step.name);
    }
}

} // namespace workflow_test
