#include "framework/message_box.h"

#include "framework/program.h"
#include "framework/system_services.h"

namespace {

HWND MessageBoxOwner() {
    HWND active = GetActiveWindow();
    if (active)
        return active;
    CProgram* program = RunningProgram();
    return program ? program->MainWindow() : nullptr;
}

int Show(UINT id, std::string text, UINT type) {
    MessageBoxCall call;
    call.stringId = id;
    call.text = std::move(text);
    CProgram* program = RunningProgram();
    call.caption = program ? program->Caption() : std::string();
    call.type = type;
    return Services().ShowMessageBox(MessageBoxOwner(), call);
}

} // namespace

std::string LoadResourceString(UINT id) {
    char buffer[1024];
    int length = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

int AfxMessageBox(UINT id, UINT type) {
    return Show(id, LoadResourceString(id), type);
}

int AfxMessageBox(UINT id, const char* arg1, UINT type) {
    return Show(id, FormatMessageText(LoadResourceString(id).c_str(), arg1), type);
}

int AfxMessageBox(UINT id, const char* arg1, const char* arg2, UINT type) {
    return Show(id, FormatMessageText(LoadResourceString(id).c_str(), arg1, arg2), type);
}

int AfxMessageBox(const char* text, UINT type) {
    return Show(0, text ? text : "", type);
}

std::string FormatMessageText(const char* format, const char* arg1, const char* arg2) {
    std::string result;
    for (const char* p = format; *p; ++p) {
        // Inserted text is not scanned again, so an argument holding "%2" stays as it is; a null
        // argument inserts nothing, and "%3" or a lone "%" is copied.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            const char* arg = p[1] == '1' ? arg1 : arg2;
            result += arg ? arg : "";
            ++p;
        } else {
            result += *p;
        }
    }
    return result;
}
