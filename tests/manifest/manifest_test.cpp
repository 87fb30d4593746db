// The manifests built into keyfolio.exe and keyfolio-cli.exe, read back from
// the built files beside this test: the resource itself, and what the
// system's own manifest reader makes of it in an activation context made from
// the file, as Windows makes one when it starts the program.
// 1. Each program holds one manifest, resource 1 of type RT_MANIFEST, which
//    the system reads.
// 2. Both run as the user who starts them (asInvoker), without UI access.
// 3. Both name Windows 7, 8, 8.1 and 10/11 as supported, and nothing else.
// 4. Neither sets an active code page: the programs' texts are bytes of the
//    system's ANSI code page and must stay so (not UTF-8).
// 5. The window program takes the common controls of version 6; the console
//    program, which has no windows, takes none.
// 6. The window program is aware of each monitor's DPI: per-monitor v2, else
//    per monitor (dpiAwareness), and per monitor for the systems that read
//    only dpiAware; the console program has no DPI setting.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* file;
    bool window; // the window program, or the console one
};

const Program kPrograms[] = {{"keyfolio.exe", true}, {"keyfolio-cli.exe", false}};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.file;
}

// The file `file` beside this test.
std::wstring BesideThisTest(const char* file) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path.erase(path.find_last_of(L"\\/") + 1);
    for (const char* c = file; *c; ++c)
        path += static_cast<wchar_t>(*c);
    return path;
}

std::string Lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// A built program's resources, loaded as data: nothing of it runs.
class Resources {
  public:
    explicit Resources(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~Resources() {
        if (m_module)
            FreeLibrary(m_module);
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    bool Loaded() const { return m_module != nullptr; }

    // The names of its manifests: "#<id>" for a number, else the name.
    std::vector<std::string> ManifestNames() const {
        std::vector<std::string> names;
        EnumResourceNamesA(m_module, MAKEINTRESOURCEA(24), &AddName,
                           reinterpret_cast<LONG_PTR>(&names));
        return names;
    }

    // The text of manifest 1; nothing when there is none.
    std::optional<std::string> Manifest() const {
        HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        if (!found)
            return std::nullopt;
        HGLOBAL loaded = LoadResource(m_module, found);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            return std::nullopt;
        return std::string(static_cast<const char*>(bytes), SizeofResource(m_module, found));
    }

  private:
    static BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
        reinterpret_cast<std::vector<std::string>*>(names)->push_back(
            IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                 : std::string(name));
        return TRUE;
    }

    HMODULE m_module;
};

// The activation context that the system makes from a program's manifest 1.
class Context {
  public:
    explicit Context(const std::wstring& program) {
        ACTCTXW request = {};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = program.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        m_context = CreateActCtxW(&request);
        m_error = m_context == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    ~Context() {
        if (Made())
            ReleaseActCtx(m_context);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    bool Made() const { return m_context != INVALID_HANDLE_VALUE; }
    DWORD Error() const { return m_error; }
    HANDLE Handle() const { return m_context; }

    // The value of setting `name` in namespace `space` of the manifest's
    // windowsSettings; nothing when the manifest has no such setting.
    std::optional<std::wstring> Setting(const wchar_t* space, const wchar_t* name) const {
        wchar_t value[256] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, m_context, space, name, value, 256, &written))
            return std::nullopt;
        return std::wstring(value);
    }

    // The raw answer of QueryActCtxW for `kind` (of the assembly at `index`
    // when given); empty when the system gave none.
    std::vector<unsigned char> Query(ULONG kind, DWORD* index = nullptr) const {
        SIZE_T needed = 0;
        QueryActCtxW(0, m_context, index, kind, nullptr, 0, &needed);
        if (needed == 0)
            return {};
        std::vector<unsigned char> answer(needed);
        if (!QueryActCtxW(0, m_context, index, kind, answer.data(), answer.size(), &needed))
            return {};
        answer.resize(needed);
        return answer;
    }

  private:
    HANDLE m_context;
    DWORD m_error;
};

const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
const wchar_t kSettings2019[] = L"http://schemas.microsoft.com/SMI/2019/WindowsSettings";

// The supportedOS ids of a context's compatibility section. Windows 10
// (1903) added a version field to each element, so the elements come in the
// older layout (20 bytes from offset 4) or in the newer one (32 bytes from
// offset 8); the answer's size tells which.
std::vector<GUID> SupportedSystems(const Context& context) {
    const std::vector<unsigned char> answer = context.Query(6); // compatibility information
    std::vector<GUID> ids;
    if (answer.size() < sizeof(DWORD))
        return ids;
    DWORD count = 0;
    std::memcpy(&count, answer.data(), sizeof count);
    size_t offset = 0, stride = 0;
    if (answer.size() == 4 + 20 * size_t{count})
        offset = 4, stride = 20;
    else if (answer.size() == 8 + 32 * size_t{count})
        offset = 8, stride = 32;
    else
        return ids;
    for (DWORD i = 0; i < count; ++i) {
        const unsigned char* element = answer.data() + offset + i * stride;
        DWORD type = 0;
        std::memcpy(&type, element + sizeof(GUID), sizeof type);
        if (type != 1) // an OS element, not a mitigation
            continue;
        GUID id;
        std::memcpy(&id, element, sizeof id);
        ids.push_back(id);
    }
    return ids;
}

std::string GuidText(const GUID& id) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0],
                  id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return text;
}

// The identity of the assembly that redirects comctl32.dll in `context`
// (its name, version, key and machine, as the system writes them); nothing
// when the context redirects no comctl32.dll.
std::optional<std::wstring> CommonControlsAssembly(const Context& context) {
    ULONG_PTR cookie = 0;
    if (!ActivateActCtx(context.Handle(), &cookie))
        return std::nullopt;
    ACTCTX_SECTION_KEYED_DATA data = {};
    data.cbSize = sizeof data;
    // Found in the context itself, not in this test's own.
    const BOOL found = FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                                ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                                L"comctl32.dll", &data);
    DeactivateActCtx(0, cookie);
    if (!found)
        return std::nullopt;
    const bool ours = data.hActCtx == context.Handle();
    ReleaseActCtx(data.hActCtx);
    if (!ours)
        return std::nullopt;
    DWORD index = data.ulAssemblyRosterIndex;
    const std::vector<unsigned char> answer = context.Query(3, &index); // assembly information
    if (answer.size() < sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION))
        return std::wstring();
    const auto* assembly =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(answer.data());
    return assembly->lpAssemblyEncodedAssemblyIdentity
               ? std::wstring(assembly->lpAssemblyEncodedAssemblyIdentity)
               : std::wstring();
}

class BuiltManifest : public ::testing::TestWithParam<Program> {
  protected:
    std::wstring Path() const { return BesideThisTest(GetParam().file); }
};

// 1
TEST_P(BuiltManifest, IsResourceOneAndTheSystemReadsIt) {
    Resources resources(Path());
    ASSERT_TRUE(resources.Loaded()) << GetParam().file << " is built beside this test";
    EXPECT_EQ(resources.ManifestNames(), std::vector<std::string>{"#1"});
    const std::optional<std::string> text = resources.Manifest();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->rfind("<?xml", 0), 0u) << *text;

    Context context(Path());
    EXPECT_TRUE(context.Made()) << "the system refused the manifest: error " << context.Error();
}

// 2
TEST_P(BuiltManifest, RunsAsInvokerWithoutUiAccess) {
    Context context(Path());
    ASSERT_TRUE(context.Made()) << context.Error();
    const std::vector<unsigned char> answer = context.Query(5); // run-level information
    ASSERT_GE(answer.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto* level =
        reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(answer.data());
    EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(level->UiAccess, 0u);
}

// 3
TEST_P(BuiltManifest, SupportsWindows7To11) {
    Context context(Path());
    ASSERT_TRUE(context.Made()) << context.Error();
    std::vector<std::string> named;
    for (const GUID& id : SupportedSystems(context))
        named.push_back(GuidText(id));
    std::sort(named.begin(), named.end());
    const std::vector<std::string> expected = {
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
    };
    EXPECT_EQ(named, expected);
}

// 4
TEST_P(BuiltManifest, KeepsTheAnsiCodePage) {
    Resources resources(Path());
    const std::optional<std::string> text = resources.Manifest();
    ASSERT_TRUE(text.has_value());
    // No such element, with or without a namespace prefix (the word may
    // stand in a comment).
    const std::string lower = Lower(*text);
    for (size_t at = lower.find("activecodepage"); at != std::string::npos;
         at = lower.find("activecodepage", at + 1))
        EXPECT_TRUE(at == 0 || (lower[at - 1] != '<' && lower[at - 1] != ':'))
            << lower.substr(at > 20 ? at - 20 : 0, 60);

    Context context(Path());
    ASSERT_TRUE(context.Made()) << context.Error();
    EXPECT_FALSE(context.Setting(kSettings2019, L"activeCodePage").has_value());
}

// 5
TEST_P(BuiltManifest, CommonControlsOfVersion6ForTheWindowOnly) {
    Context context(Path());
    ASSERT_TRUE(context.Made()) << context.Error();
    const std::optional<std::wstring> assembly = CommonControlsAssembly(context);
    if (!GetParam().window) {
        EXPECT_FALSE(assembly.has_value()) << "the console program redirects comctl32.dll";
        return;
    }
    ASSERT_TRUE(assembly.has_value()) << "comctl32.dll is not redirected";
    std::string identity(assembly->begin(), assembly->end()); // the identity is ASCII
    identity = Lower(identity);
    EXPECT_NE(identity.find("microsoft.windows.common-controls,"), std::string::npos) << identity;
    EXPECT_NE(identity.find("publickeytoken=\"6595b64144ccf1df\""), std::string::npos) << identity;
    EXPECT_NE(identity.find("version=\"6."), std::string::npos) << identity;
}

// 6
TEST_P(BuiltManifest, PerMonitorDpiAwareForTheWindowOnly) {
    Context context(Path());
    ASSERT_TRUE(context.Made()) << context.Error();
    const std::optional<std::wstring> awareness = context.Setting(kSettings2016, L"dpiAwareness");
    const std::optional<std::wstring> aware = context.Setting(kSettings2005, L"dpiAware");
    if (!GetParam().window) {
        EXPECT_FALSE(awareness.has_value());
        EXPECT_FALSE(aware.has_value());
        return;
    }
    EXPECT_EQ(awareness.value_or(L"(none)"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(aware.value_or(L"(none)"), L"true/pm");
}

INSTANTIATE_TEST_SUITE_P(Programs, BuiltManifest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.window ? "Window" : "CommandLine");
                         });

} // namespace
