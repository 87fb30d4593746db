#include "test_services.h"

#include <utility>

namespace test_services {
namespace {

// Posted to the thread's message window with the opened dialog's window.
const UINT kDialogOpened = WM_APP + 0x3F0;

class TestServices final : public Win32SystemServices {
  public:
    MessageBoxHandler messageBox;
    HelpHandler help;
    HtmlHelpHandler htmlHelp;
    ShellHandler shell;
    DialogOpenedHandler dialogOpened;

    // The system's own again for whatever runs after the tests.
    ~TestServices() override { UseServices(nullptr); }

    int ShowMessageBox(HWND owner, const MessageBoxCall& call) override {
        if (messageBox)
            return messageBox(call);
        return Win32SystemServices::ShowMessageBox(owner, call);
    }

    bool StartWinHelp(HWND owner, const std::string& helpFile, DWORD context) override {
        if (help)
            return help(helpFile, context);
        return Win32SystemServices::StartWinHelp(owner, helpFile, context);
    }

    bool CallHtmlHelp(const HtmlHelpCall& call) override {
        if (htmlHelp)
            return htmlHelp(call);
        return Win32SystemServices::CallHtmlHelp(call);
    }

    void ShellExecuteFile(HWND owner, const char* verb, const char* file, const char* parameters,
                          const char* directory, int showCommand) override {
        if (!shell) {
            Win32SystemServices::ShellExecuteFile(owner, verb, file, parameters, directory,
                                                  showCommand);
            return;
        }
        shell(ShellCall{verb ? verb : "", file ? file : "", parameters ? parameters : "",
                        directory != nullptr, showCommand, parameters != nullptr});
    }

    // The handler runs once the dialog's loop takes the message posted here,
    // after everything posted before it.
    void ModalLoopStarts(HWND dialog) override {
        if (dialogOpened)
            PostMessageW(MessageWindow(), kDialogOpened, reinterpret_cast<WPARAM>(dialog), 0);
    }

  private:
    // A message-only window of the calling thread, the one whose loops run
    // that thread's dialogs.
    static HWND MessageWindow() {
        static const wchar_t kClassName[] = L"KeyfolioTestServices";
        static const ATOM kClass = [] {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &MessageWindowProc;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = kClassName;
            return RegisterClassW(&windowClass);
        }();
        thread_local HWND window = nullptr;
        if (kClass && (!window || !IsWindow(window)))
            window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        return window;
    }

    static LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
};

TestServices& Installed() {
    static TestServices services;
    UseServices(&services);
    return services;
}

LRESULT CALLBACK TestServices::MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    if (message != kDialogOpened)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // A dialog that has gone meanwhile is not handed on.
    CDialog* dialog = CDialog::FromHandle(reinterpret_cast<HWND>(wParam));
    if (dialog && Installed().dialogOpened) {
        DialogOpenedHandler handler = Installed().dialogOpened;
        handler(*dialog);
    }
    return 0;
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    Installed().messageBox = std::move(handler);
}

void SetHelpHandler(HelpHandler handler) {
    Installed().help = std::move(handler);
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) {
    Installed().htmlHelp = std::move(handler);
}

void SetShellHandler(ShellHandler handler) {
    Installed().shell = std::move(handler);
}

void SetDialogOpenedHandler(DialogOpenedHandler handler) {
    Installed().dialogOpened = std::move(handler);
}

} // namespace test_services
