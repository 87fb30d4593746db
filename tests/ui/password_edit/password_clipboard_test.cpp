// The password field answers only its own user, and the clipboard forgets.
// 1. WM_COPY and WM_CUT sent from a second thread, sent from a second
//    program, or posted by them: the clipboard stays as it was and the field
//    keeps its text. The menu's Copy and Cut, and Ctrl+C and Ctrl+X on the
//    keyboard, still copy.
// 2. The delay read from [Clipboard] ClearAfterSeconds: missing, outside
//    0..3600 or not a plain number reads as 30 (a stray text never turns the
//    clearing off).
// 3. After a copy with a one-second delay the clipboard is empty once the
//    delay has passed; when something else was copied meanwhile it stays;
//    with 0 it stays. When the field goes (the program ends) the copied
//    password goes too, but not what was copied after it, and not with 0.
#include "password_field_host.h"
#include "support/keyboard_mouse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace password_test;

const char kSecret[] = "Secret#Pass99";

class PasswordClipboard : public ::testing::Test {
  public:
    void SetUp() override {
        ui_test::ClearProfileSection("Clipboard");
        ASSERT_TRUE(host.Create());
        field = GetDlgItem(host.m_hWnd, IDC_PASSWORD);
        SetWindowTextA(field, kSecret);
        SendMessageA(field, EM_SETSEL, 0, -1);
    }
    void TearDown() override { ui_test::ClearProfileSection("Clipboard"); }

    // Waits for `done`, handling this thread's messages meanwhile, as the
    // program's loop would (another thread's SendMessage needs them).
    static void PumpUntil(HANDLE done) {
        while (MsgWaitForMultipleObjects(1, &done, FALSE, 20000, QS_ALLINPUT) != WAIT_OBJECT_0)
            ui_test::PumpInput();
        ui_test::PumpInput();
    }

    // Runs `work` on a thread of its own and waits for it, handling this
    // thread's messages meanwhile.
    static void InOtherThread(std::function<void()> work) {
        HANDLE thread = CreateThread(nullptr, 0, &RunWork, &work, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        PumpUntil(thread);
        CloseHandle(thread);
    }
    static DWORD WINAPI RunWork(LPVOID parameter) {
        (*static_cast<std::function<void()>*>(parameter))();
        return 0;
    }

    // Runs the helper program that sends `message` ("copy", "cut") to the
    // field, posting it when `post`.
    static void FromAnotherProgram(HWND target, const char* message, bool post) {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string path = exe;
        path = path.substr(0, path.find_last_of('\\') + 1) + "send_message.exe";
        char command[512];
        std::snprintf(command, sizeof command, "\"%s\" %llx %s%s", path.c_str(),
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(target)), message,
                      post ? " post" : "");
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process))
            << path;
        PumpUntil(process.hProcess);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        EXPECT_EQ(code, 0u) << "the helper could not reach the field";
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    FieldHost host;
    HWND field = nullptr;
};

// Ctrl held while `key` is pressed, on the real keyboard.
void PressWithControl(WORD key) {
    INPUT keys[4] = {};
    const WORD vks[] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = vks[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, keys, sizeof(INPUT));
    ui_test::PumpInput();
}

// 1
TEST_F(PasswordClipboard, OnlyTheFieldsOwnThreadGetsItToCopy) {
    struct Row {
        const char* name;
        std::function<void(HWND)> send;
    };
    const Row rows[] = {
        {"WM_COPY sent from another thread",
         [](HWND f) { InOtherThread([f] { SendMessageA(f, WM_COPY, 0, 0); }); }},
        {"WM_CUT sent from another thread",
         [](HWND f) { InOtherThread([f] { SendMessageA(f, WM_CUT, 0, 0); }); }},
        {"WM_COPY posted from another thread",
         [](HWND f) { InOtherThread([f] { PostMessageA(f, WM_COPY, 0, 0); }); }},
        {"WM_COPY sent from another program", [](HWND f) { FromAnotherProgram(f, "copy", false); }},
        {"WM_CUT sent from another program", [](HWND f) { FromAnotherProgram(f, "cut", false); }},
        {"WM_COPY posted from another program",
         [](HWND f) { FromAnotherProgram(f, "copy", true); }},
    };
    ASSERT_TRUE(ui_test::MakeForeground(host.m_hWnd));
    for (const Row& row : rows) {
        PutClipboardText("earlier");
        SetWindowTextA(field, kSecret);
        SendMessageA(field, EM_SETSEL, 0, -1);
        row.send(field);
        EXPECT_EQ(ClipboardText(), std::optional<std::string>("earlier")) << row.name;
        EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), kSecret) << row.name;
    }
}

TEST_F(PasswordClipboard, MenuAndKeyboardStillCopy) {
    struct Row {
        const char* name;
        std::function<void(PasswordClipboard&)> act;
        const char* left;
    };
    const Row rows[] = {
        {"menu Copy",
         [](PasswordClipboard& t) {
             t.host.field.choice = ID_EDIT_COPY_ITEM;
             RightClick(t.field, 4, 4);
             ui_test::PumpMessages();
         },
         kSecret},
        {"menu Cut",
         [](PasswordClipboard& t) {
             t.host.field.choice = ID_EDIT_CUT_ITEM;
             RightClick(t.field, 4, 4);
             ui_test::PumpMessages();
         },
         ""},
        {"Ctrl+C", [](PasswordClipboard&) { PressWithControl('C'); }, kSecret},
        {"Ctrl+X", [](PasswordClipboard&) { PressWithControl('X'); }, ""},
    };
    ASSERT_TRUE(ui_test::MakeForeground(host.m_hWnd));
    for (const Row& row : rows) {
        PutClipboardText("earlier");
        SetWindowTextA(field, kSecret);
        SendMessageA(host.m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        SendMessageA(field, EM_SETSEL, 0, -1);
        row.act(*this);
        EXPECT_EQ(ClipboardText(), std::optional<std::string>(kSecret)) << row.name;
        EXPECT_EQ(ui_test::Text(host.m_hWnd, IDC_PASSWORD), row.left) << row.name;
    }
}

// 2
TEST(PasswordClipboardSetting, DelayAsRead) {
    struct Row {
        const char* stored; // nullptr: no key
        int seconds;
    };
    const Row rows[] = {
        {nullptr, 30}, {"0", 0},      {"1", 1}, {"3600", 3600},      {"3601", 30}, {"-1", 30},
        {"abc", 30},   {"12abc", 30}, {"", 30}, {"99999999999", 30}, {"+5", 30},   {"0005", 5}};
    for (const Row& row : rows) {
        ui_test::ClearProfileSection("Clipboard");
        if (row.stored)
            ui_test::WriteProfile("Clipboard", "ClearAfterSeconds", row.stored);
        EXPECT_EQ(CPasswordEdit::ClearAfterSeconds(), row.seconds)
            << (row.stored ? row.stored : "(none)");
    }
    ui_test::ClearProfileSection("Clipboard");
}

// 3
// Handles messages for up to `ms` milliseconds.
void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        ui_test::PumpInput();
        Sleep(20);
    }
}

TEST_F(PasswordClipboard, ClipboardForgetsThePasswordAfterTheDelay) {
    struct Row {
        const char* name;
        const char* delay;
        bool somethingElseCopied;
        std::optional<std::string> after;
    };
    const Row rows[] = {
        {"1 second", "1", false, std::nullopt},
        {"1 second, something else copied meanwhile", "1", true, "mine"},
        {"0: never", "0", false, kSecret},
    };
    for (const Row& row : rows) {
        ui_test::WriteProfile("Clipboard", "ClearAfterSeconds", row.delay);
        SendMessageA(field, EM_SETSEL, 0, -1);
        SendMessageA(field, WM_COPY, 0, 0);
        ASSERT_EQ(ClipboardText(), std::optional<std::string>(kSecret)) << row.name;
        if (row.somethingElseCopied)
            PutClipboardText("mine");
        PumpFor(2500);
        EXPECT_EQ(ClipboardText(), row.after) << row.name;
    }
}

TEST_F(PasswordClipboard, ClipboardForgetsThePasswordWhenTheProgramEnds) {
    struct Row {
        const char* name;
        const char* delay;
        bool somethingElseCopied;
        std::optional<std::string> after;
    };
    const Row rows[] = {
        {"default delay", nullptr, false, std::nullopt},
        {"something else copied meanwhile", nullptr, true, "mine"},
        {"0: never", "0", false, kSecret},
    };
    for (const Row& row : rows) {
        ui_test::ClearProfileSection("Clipboard");
        if (row.delay)
            ui_test::WriteProfile("Clipboard", "ClearAfterSeconds", row.delay);
        FieldHost other;
        ASSERT_TRUE(other.Create());
        HWND otherField = GetDlgItem(other.m_hWnd, IDC_PASSWORD);
        SetWindowTextA(otherField, kSecret);
        SendMessageA(otherField, EM_SETSEL, 0, -1);
        SendMessageA(otherField, WM_COPY, 0, 0);
        ASSERT_EQ(ClipboardText(), std::optional<std::string>(kSecret)) << row.name;
        if (row.somethingElseCopied)
            PutClipboardText("mine");
        DestroyWindow(other.m_hWnd);
        ui_test::PumpMessages();
        EXPECT_EQ(ClipboardText(), row.after) << row.name;
    }
}

} // namespace
