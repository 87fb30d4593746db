// The main window and the native keyfolio-cli saving in one large file at
// the same time. The window, in this process under Wine, takes the save lock
// with LockFileEx (a POSIX record lock on the lock file under Wine); the
// native tool takes flock and the same record lock. The test starts the
// native loop (native_add_loop.sh, a Linux program started through Wine)
// beside the window; the two keep pace through files: the native adds of
// each share (kNativeAdds / kWindowSaves of them) start as the window's Save
// is pressed, so that they meet its save, and the window types its next entry
// once they have ended.
// 1. The window adds kWindowSaves entries as a user does (New, the
//    description and the user name typed, Save: by the mouse and by the
//    keyboard in turn) while the native tool adds kNativeAdds others.
//    Afterwards every entry that either side saved is in the file, none that
//    was refused as busy (message 122 in the window, "being saved by another
//    program" from the tool; allowed, but few), no other message or failure
//    came, every entry the file held before is still there, and the window,
//    coming to the front, lists exactly what the file holds.
#include "main_workflow/workflow_support.h"

#include "support/keyboard_mouse.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace workflow_test;

namespace {

constexpr int kBigEntries = 10000;
constexpr int kWindowSaves = 100;
constexpr int kNativeAdds = 300;
// A bound on any one wait for the other side, against a hang; not a time
// anything is expected to take.
constexpr DWORD kPatience = 60000;
// Throwaway test values.
const char kMaster[] = "race-master";

std::string Native(const char* unixPath) {
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The Unix path of a file under Wine (empty when Wine gives none).
std::string UnixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unix = toUnix(wide.c_str());
    if (!unix)
        return {};
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

void WriteText(const std::string& path, const std::string& text) {
    // Written whole and then renamed into place, so that the loop never reads
    // half of it.
    const std::string next = path + ".next";
    {
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        out << text;
    }
    MoveFileExA(next.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The native loop: started through Wine as a Linux program (its exit code
// is not seen here), it reports through its results file.
class NativeLoop {
  public:
    NativeLoop(const ui_test::TempFolder& folder, const std::string& database) {
        m_pace = folder.Path("pace");
        m_results = folder.Path("results");
        m_input = folder.Path("input");
        WriteText(m_input, std::string(kMaster) + "\nnative-entry\n");
        WindowDone(0);
        const std::string command = std::string("\"") + Native("/bin/sh") + "\" \"" +
                                    KEYFOLIO_NATIVE_LOOP + "\" \"" + KEYFOLIO_NATIVE_CLI + "\" \"" +
                                    UnixPath(database) + "\" \"" + UnixPath(m_input) + "\" " +
                                    std::to_string(kNativeAdds) + " \"" + UnixPath(m_pace) +
                                    "\" \"" + UnixPath(m_results) + "\"";
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        m_started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                   nullptr, nullptr, &startup, &process) != FALSE;
        if (m_started) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    ~NativeLoop() {
        WriteText(m_pace, "stop\n");
        // The loop sees "stop" before its next add and writes "end".
        if (m_started)
            WaitForEnd();
    }
    NativeLoop(const NativeLoop&) = delete;
    NativeLoop& operator=(const NativeLoop&) = delete;

    bool Started() const { return m_started; }
    // Tells the loop how many of the window's saves are done.
    void WindowDone(int done) {
        WriteText(m_pace, std::to_string(done) + " " + std::to_string(kWindowSaves) + "\n");
    }
    // The loop's complete lines so far.
    std::vector<std::string> Lines() const {
        std::ifstream in(m_results, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> lines;
        std::istringstream split(text.substr(0, text.rfind('\n') + 1));
        for (std::string line; std::getline(split, line);)
            lines.push_back(line);
        return lines;
    }
    // What the loop reported last, for a failure's message.
    std::string Report() const {
        const std::vector<std::string> lines = Lines();
        return lines.empty() ? std::string("nothing") : lines.back();
    }
    int Done() const {
        const std::vector<std::string> lines = Lines();
        return static_cast<int>(lines.size()) - (!lines.empty() && lines.back() == "end");
    }
    bool Ended() const {
        const std::vector<std::string> lines = Lines();
        return !lines.empty() && lines.back() == "end";
    }
    // Waits until `ready` holds, the loop has ended, or the patience runs
    // out; whether `ready` held.
    template <class Ready> bool WaitFor(Ready ready) const {
        const DWORD start = GetTickCount();
        while (!ready()) {
            if (GetTickCount() - start > kPatience)
                return false;
            Sleep(5);
        }
        return true;
    }
    bool WaitForEnd() const {
        return WaitFor([&] { return Ended(); });
    }

  private:
    std::string m_pace, m_results, m_input;
    bool m_started = false;
};

class WindowBesideNativeTool : public WorkflowTest {
  protected:
    void SetUp() override {
        if (GetFileAttributesA(Native(KEYFOLIO_NATIVE_CLI).c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::printf("skipped: the native keyfolio-cli is not built at %s (build the native "
                        "tree first, as scripts/test.sh does, or set KEYFOLIO_NATIVE_CLI)\n",
                        KEYFOLIO_NATIVE_CLI);
            std::fflush(stdout);
            // The whole executable is this one test: its runner counts 77
            // as skipped.
            ExitProcess(77);
        }
    }
};

// 1
TEST_F(WindowBesideNativeTool, EveryEntryEitherSavedIsInTheFile) {
    std::vector<Entry> big;
    for (int i = 0; i < kBigEntries; ++i) {
        char description[32];
        std::snprintf(description, sizeof description, "Big %05d", i);
        big.push_back({description, {"big", "pw", "", "", ""}});
    }
    MakeFile(Path(), kMaster, big);
    Open(LoginWith({kMaster}));
    ASSERT_FALSE(Closed());
    ASSERT_TRUE(ui_test::MakeForeground(Hwnd()));

    NativeLoop loop(Folder(), Path());
    ASSERT_TRUE(loop.Started());
    std::set<std::string> windowSaved, windowBusy;
    for (int j = 0; j < kWindowSaves; ++j) {
        // The native adds that ran beside the save before have ended.
        ASSERT_TRUE(loop.WaitFor([&] {
            return loop.Ended() || loop.Done() * kWindowSaves >= j * kNativeAdds;
        })) << "the native loop stopped going on at save "
            << j << ": " << loop.Report();
        const std::string description = "Window " + std::to_string(j);
        m_boxes.Clear();
        const bool byMouse = j % 2 == 0;
        if (byMouse) {
            ui_test::ClickWithMouse(GetDlgItem(Hwnd(), IDC_NEW));
        } else {
            ui_test::PressAltKey('n'); // shared with Cancel: only the focus moves
            ui_test::PressKey(VK_RETURN);
        }
        ui_test::TypeKeys(description);
        ui_test::PressAltKey('u');
        ui_test::TypeKeys("window");
        // The native adds of this save start as it is pressed.
        loop.WindowDone(j + 1);
        if (byMouse)
            ui_test::ClickWithMouse(GetDlgItem(Hwnd(), IDC_SAVE));
        else
            ui_test::PressAltKey('s');
        ui_test::PumpInput();
        ASSERT_FALSE(Closed());
        if (m_boxes.Ids().empty()) {
            windowSaved.insert(description);
        } else if (m_boxes.Ids() == std::vector<UINT>{IDS_FILE_BUSY}) {
            windowBusy.insert(description);
            ui_test::ClickWithMouse(GetDlgItem(Hwnd(), IDC_CANCEL_ENTRY)); // drops the edit
        } else {
            FAIL() << description << ": message " << m_boxes.Ids().front() << ": "
                   << m_boxes.Calls().front().text;
        }
    }
    ASSERT_TRUE(loop.WaitForEnd()) << "the native loop did not end";

    std::set<std::string> nativeSaved, nativeBusy;
    for (const std::string& line : loop.Lines()) {
        if (line == "end")
            continue;
        const std::string description = "Native " + line.substr(0, line.find(' '));
        const std::string verdict = line.substr(line.find(' ') + 1);
        if (verdict == "saved")
            nativeSaved.insert(description);
        else if (verdict == "busy")
            nativeBusy.insert(description);
        else
            ADD_FAILURE() << description << ": " << verdict;
    }
    EXPECT_EQ(nativeSaved.size() + nativeBusy.size(), static_cast<size_t>(kNativeAdds));

    const FileContent file = ReadFile(Path(), kMaster);
    ASSERT_TRUE(file.loaded);
    std::set<std::string> inFile;
    for (const Entry& entry : file.entries)
        inFile.insert(entry.description);
    std::vector<std::string> lost, refusedYetThere;
    for (const std::set<std::string>* saved : {&windowSaved, &nativeSaved})
        for (const std::string& description : *saved)
            if (!inFile.count(description))
                lost.push_back(description);
    for (const std::set<std::string>* busy : {&windowBusy, &nativeBusy})
        for (const std::string& description : *busy)
            if (inFile.count(description))
                refusedYetThere.push_back(description);
    EXPECT_EQ(lost, std::vector<std::string>{}) << "saved, yet not in the file";
    EXPECT_EQ(refusedYetThere, std::vector<std::string>{}) << "refused as busy, yet in the file";
    EXPECT_EQ(inFile.size(), big.size() + windowSaved.size() + nativeSaved.size())
        << "every entry of before is still there, and nothing else came";
    EXPECT_LE(windowBusy.size() + nativeBusy.size(), 4u) << "refused as busy";

    // Coming to the front, the window reads the file again and lists it.
    PostMessageA(Hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    ui_test::PumpMessages();
    const std::vector<std::string> listed = ui_test::ListItems(Hwnd(), IDC_DESCRIPTION);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), inFile);
}

} // namespace
