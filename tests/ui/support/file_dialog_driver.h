// Acts on the system's Open and Save As dialogs as a person does, while the
// code under test waits in them: the dialog runs its own message loop, so
// the driver works from a timer that the loop dispatches, and only puts real
// keyboard and mouse input into the system's queue for that loop to handle.
#pragma once

#include <windows.h>

#include <string>

namespace ui_test {

class FileDialogDriver {
  public:
    enum class Finish {
        EnterKey,   // the name typed, then Enter
        MouseClick, // the name typed, then a click on the dialog's Open or Save button
        EscapeKey,  // nothing typed: Esc
    };
    // Waits for a dialog of this thread captioned `caption`, then types
    // `name` into its file name box and finishes as `finish` says.
    FileDialogDriver(std::wstring caption, std::wstring name, Finish finish);
    ~FileDialogDriver();
    FileDialogDriver(const FileDialogDriver&) = delete;
    FileDialogDriver& operator=(const FileDialogDriver&) = delete;

    // True once the dialog was found and acted on.
    bool Done() const { return m_step == Step::Done; }
    // The dialog's owner, as found.
    HWND Owner() const { return m_owner; }

  private:
    enum class Step { Waiting, Typing, Finishing, Done };
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Act();

    std::wstring m_caption;
    std::wstring m_name;
    Finish m_finish;
    Step m_step = Step::Waiting;
    HWND m_dialog = nullptr;
    HWND m_owner = nullptr;
    UINT_PTR m_timer = 0;
};

} // namespace ui_test
