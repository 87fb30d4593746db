// The dialog base: a dialog made from a template of the program's resources,
// run modally with its own message loop (so PreTranslateMessage sees every
// message) or created modeless for tests. Commands and notifications reach
// OnCommand, other messages OnMessage; CMappedDialog binds them through one
// table per dialog. Data exchange runs through DoDataExchange (ddx.h).
#pragma once

#include "framework/dpi.h"
#include "framework/wnd.h"

#include <span>
#include <vector>

class CDataExchange;

class CDialog : public CWnd {
  public:
    // `parent` none: the application's main window becomes the owner while
    // the dialog runs modally (unless this dialog is the main window).
    explicit CDialog(UINT templateId, HWND parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the window from the template, runs it until EndDialog and
    // returns the value given to EndDialog (-1 if the window could not be made).
    // A window made ahead (ShowAhead) is run as it is, now owned by the owner
    // this picks. Once the window shows, the system's services are told
    // (ModalLoopStarts, system_services.h), then OnModalStart runs.
    INT_PTR DoModal();
    // Makes the window before its owner exists and shows it, painted and
    // active, centred over `ownerRect` (screen coordinates: where the owner
    // will be); DoModal then runs it. A hidden stand-in owns it until then,
    // so it gets no taskbar button of its own. False when the window could
    // not be made (DoModal then makes it as usual).
    bool ShowAhead(const RECT& ownerRect);
    // Creates the window modeless and shows it; for tests, which drive it with
    // messages. EndDialog then destroys the window.
    bool Create(HWND parent = nullptr);
    // Ends the dialog with `result`.
    void EndDialog(INT_PTR result);
    // true: reads the controls into the members and validates (stops at the
    // first failure, which it reports); false: fills the controls. Control
    // notifications are held back meanwhile. Returns false on a failed read.
    bool UpdateData(bool saveAndValidate = true);

    UINT TemplateId() const { return m_nTemplateId; }
    // The template the dialog is laid out as: its own, or the one LayOutAs
    // gave it.
    UINT LayoutTemplateId() const { return m_nLayoutId ? m_nLayoutId : m_nTemplateId; }
    // The display scale the dialog is laid out at, in dots per inch.
    UINT Dpi() const { return m_dpi; }
    bool HasEnded() const { return m_bEnded; }
    INT_PTR Result() const { return m_nResult; }
    // The control ids that the dialog's table binds (for a check against the template).
    virtual std::vector<int> BoundControlIds() const { return {}; }

    // Centres the window over `over` (its owner when none), or in the work
    // area of the screen when it has no owner.
    void CenterWindow(HWND over = nullptr) const;
    // Centres the window over `area` (screen coordinates).
    void CenterOver(const RECT& area) const;

    // Lets the dialog look at a message before it is dispatched; true means
    // it was handled. The base moves the focus for an access key that several
    // controls share (access_keys.h) and hands everything else to
    // IsDialogMessage.
    virtual bool PreTranslateMessage(MSG* message);

    // Enables or disables a control. Before the control that has the focus is
    // disabled, the focus moves on (see FocusHomeId), so the dialog is never
    // left without one.
    void EnableControl(int id, bool enable) const;
    void EnableControl(HWND control, bool enable) const;
    // Gives `control` the focus as the dialog manager does (default button
    // kept right, an edit's text selected).
    void GotoDlgCtrl(HWND control) const;
    // When the dialog is the active window and no control of it has the
    // focus, gives the focus to the home control, or to the first control
    // that can take it.
    void EnsureFocus() const;

    // True when control `id`'s text fits the active code page; otherwise
    // shows string `messageId` with "%1" replaced by `fieldName`, puts the
    // focus on the control and returns false.
    bool CheckTextFitsCodePage(int id, const char* fieldName, UINT messageId) const;

    // The Help button's handler (bind it in the dialog's table) and F1's:
    // opens the program's help at HelpContext(), when there is one.
    void OnHelp();

    // The dialog whose window is `hwnd`, or null.
    static CDialog* FromHandle(HWND hwnd);

  protected:
    // The control that takes the focus when the one that has it is disabled
    // (0: the next control that can take it, in tab order).
    virtual int FocusHomeId() const { return 0; }
    // The help context of this dialog, opened by F1 (and by its Help
    // button); 0 for none.
    virtual DWORD HelpContext() const { return 0; }

    // True for a dialog whose template holds a common control: the common
    // controls are then loaded before its window is made (common_controls.h).
    virtual bool HoldsCommonControls() const { return false; }

    virtual void DoDataExchange(CDataExchange&) {}
    // Called when the dialog has been laid out anew for another display
    // scale (it moved to a monitor with another one), before it takes its
    // new place: a dialog with pictures shows them at the new scale's size.
    virtual void OnDpiChanged() {}
    // Lays the dialog out again, at its scale, as template `templateId`
    // places its controls and sizes its window: a second form of the same
    // dialog (the same controls in the same order, other places). The window
    // keeps its centre (its top left corner while it initialises, so that it
    // is still placed as one that did not place itself); later scale
    // changes keep to that template.
    void LayOutAs(UINT templateId);
    // Of a picture drawn at 100%, 150% and 200% for control `control`, the
    // one for the dialog's scale: the nearest size that fits, else the next
    // smaller one. A button's picture fits when it stands out of the
    // button's height no further than the 100% picture does at 100%,
    // scaled (the rounding of a scaled layout never cuts more of it); a
    // picture control's, when from its place it stays inside the window and
    // clear of the other controls.
    UINT FittingArtId(HWND control, const ArtIds& ids) const;
    // Called by DoModal once the window shows, before its loop takes the
    // first message.
    virtual void OnModalStart() {}
    // Adds the template's initial list items, fills the controls. TRUE: the
    // focus goes to the first tab stop.
    virtual BOOL OnInitDialog();
    // Reads the fields and ends with IDOK when they are valid.
    virtual void OnOK();
    // Ends with IDCANCEL.
    virtual void OnCancel();
    virtual void OnDestroy() {}
    // A command or control notification; returns whether it was handled.
    virtual bool OnCommand(int id, UINT code, HWND control);
    // Any other message; returns whether it was handled, with its result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateFromTemplate(HWND owner);
    // The scale handling (dialog_dpi.cpp): notes the scale and the controls
    // the template made; lays the dialog out at another scale from its
    // template, with the template's font made for it, and takes the place
    // `suggested` (screen coordinates) there, or stays where it is;
    // the window's outer size at a scale.
    void StartScaling();
    void ApplyDpi(UINT dpi, const RECT* suggested);
    bool ScaledWindowSize(UINT dpi, SIZE& size) const;
    void EndScaling();
    void ExecuteDlgInit();
    HWND PickOwner() const;
    // After a modal dialog owned by `owner` has gone: the owner is active
    // again and a control of it has the focus (`focusBefore` when it still
    // can take it).
    static void ReturnTo(HWND owner, HWND focusBefore);
    // Moves the focus away from `leaving` before it is disabled.
    void MoveFocusFrom(HWND leaving) const;

    UINT m_nTemplateId;
    UINT m_nLayoutId = 0; // the template the dialog is laid out as (LayOutAs); 0: m_nTemplateId
    HWND m_hParent;
    HWND m_hStandInOwner = nullptr; // owns a window made ahead until DoModal runs it
    bool m_bModal = false;
    bool m_bInitialising = false; // inside OnInitDialog
    bool m_bEnded = false;
    bool m_bLockNotifications = false;
    INT_PTR m_nResult = -1;
    UINT m_dpi = 96;
    HFONT m_hScaledFont = nullptr;          // the template's font made for m_dpi, once it moved
    std::vector<HWND> m_templateControls{}; // the controls the template made, in its order
};

// One row of a dialog's table: a command or notification (message WM_COMMAND,
// control id, notification code) bound to a member without arguments, or any
// other message bound to a member taking its parameters.
template <class T> struct MessageMapEntry {
    UINT message;
    int id;
    UINT code;
    void (T::*command)();
    LRESULT (T::*handler)(WPARAM, LPARAM);
};

template <class T> constexpr MessageMapEntry<T> OnCommandEntry(int id, UINT code, void (T::*fn)()) {
    return {WM_COMMAND, id, code, fn, nullptr};
}
template <class T>
constexpr MessageMapEntry<T> OnMessageEntry(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {message, 0, 0, nullptr, fn};
}

// A dialog whose handlers are listed in T::MessageMap(), a span over one
// static table: the first matching row handles the message.
template <class T> class CMappedDialog : public CDialog {
  public:
    using CDialog::CDialog;

    std::vector<int> BoundControlIds() const override {
        std::vector<int> ids;
        for (const auto& entry : T::MessageMap())
            if (entry.message == WM_COMMAND)
                ids.push_back(entry.id);
        return ids;
    }

  protected:
    bool OnCommand(int id, UINT code, HWND control) override {
        for (const auto& entry : T::MessageMap()) {
            if (entry.message == WM_COMMAND && entry.id == id && entry.code == code) {
                (static_cast<T*>(this)->*entry.command)();
                return true;
            }
        }
        return CDialog::OnCommand(id, code, control);
    }

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        for (const auto& entry : T::MessageMap()) {
            if (entry.message == message && entry.handler) {
                result = (static_cast<T*>(this)->*entry.handler)(wParam, lParam);
                return true;
            }
        }
        return CDialog::OnMessage(message, wParam, lParam, result);
    }
};
