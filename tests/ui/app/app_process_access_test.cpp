// Other programs of the same user are kept out of a running copy: once its
// Security dialog is up, opening the copy's process (OpenProcess, as this
// test, another program of the same user, does) is refused for every right
// that reaches its memory, threads, handles or DACL, and granted for seeing
// it, waiting for it and ending it. The handle CreateProcess gave before the
// copy set its DACL keeps its rights (the window tests read the copy's
// memory through it). Under Wine the owner's implicit rights to change the
// DACL and the owner stay (see Right), so those two are checked on Windows
// only.
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace app_test;

namespace {

struct Right {
    const char* name;
    DWORD access;
    bool granted;
    // Wine gives the owner of an object its implicit rights (READ_CONTROL,
    // WRITE_DAC, and WRITE_OWNER too) whatever the DACL says, an OWNER
    // RIGHTS entry included; Windows takes that entry instead.
    bool ownersUnderWine = false;
};

const Right kRights[] = {
    {"read its memory", PROCESS_VM_READ, false},
    {"write its memory", PROCESS_VM_WRITE, false},
    {"change its memory's pages", PROCESS_VM_OPERATION, false},
    {"start a thread in it", PROCESS_CREATE_THREAD, false},
    {"duplicate its handles", PROCESS_DUP_HANDLE, false},
    {"change its DACL", WRITE_DAC, false, true},
    {"take it over", WRITE_OWNER, false, true},
    {"everything", PROCESS_ALL_ACCESS, false},
    {"see it", PROCESS_QUERY_LIMITED_INFORMATION, true},
    {"wait for its end", SYNCHRONIZE, true},
    {"end it", PROCESS_TERMINATE, true},
};

TEST(ProcessAccess, OtherProgramsCannotReachTheRunningCopy) {
    ASSERT_TRUE(FileExists(ProgramPath())) << ProgramPath();
    ui_test::TempFolder data;
    Copy copy(ProgramPath(), "\"" + data.Path("keyfolioinfo.dat") + "\"", data.Path());
    ASSERT_TRUE(copy.Started());
    ASSERT_NE(WaitForDialog(copy.Id(), "Security"), nullptr);

    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const bool underWine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    for (const Right& right : kRights) {
        SCOPED_TRACE(right.name);
        if (underWine && right.ownersUnderWine)
            continue;
        HANDLE opened = OpenProcess(right.access, FALSE, copy.Id());
        EXPECT_EQ(opened != nullptr, right.granted);
        if (!opened) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        } else {
            CloseHandle(opened);
        }
    }

    // The creation handle still reads it: the list of its modules comes
    // from its memory.
    const std::vector<LoadedModule> modules = LoadedModules(copy.Handle());
    EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                            [](const LoadedModule& m) { return m.name == "keyfolio.exe"; }));
}

} // namespace
