// KeepOtherProcessesOut: on Windows the process's DACL, read back, is
// protected and grants LocalSystem everything and the user (and OWNER
// RIGHTS) only kProcessOthersMayDo, none of the rights that reach the memory
// or the handles; elsewhere the process is no longer dumpable. (Wine keeps
// the ACL but not the descriptor's "protected" bit, which is checked on
// Windows only; that another program is refused is seen in the window
// tests, whose OpenProcess and module listing of a started copy Wine
// refuses once the copy has set its DACL.)
#include "process_access.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#else
#include <sys/prctl.h>
#endif

namespace {

#ifdef _WIN32
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool IsLocalSystem(PSID sid) {
    const auto* bytes = static_cast<const BYTE*>(sid);
    return bytes[1] == 1 && bytes[7] == 5 &&
           *GetSidSubAuthority(sid, 0) == SECURITY_LOCAL_SYSTEM_RID;
}
#endif

TEST(ProcessAccess, OthersOfTheSameUserAreKeptOut) {
    ASSERT_TRUE(KeepOtherProcessesOut());
#ifdef _WIN32
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    // Wine keeps the ACL but not the descriptor's control bits.
    if (!UnderWine()) {
        EXPECT_TRUE(control & SE_DACL_PROTECTED);
    }
    ASSERT_EQ(dacl->AceCount, 3);
    const DWORD kMemoryAndHandles = PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_VM_OPERATION |
                                    PROCESS_CREATE_THREAD | PROCESS_DUP_HANDLE | WRITE_DAC |
                                    WRITE_OWNER | PROCESS_SET_INFORMATION |
                                    PROCESS_QUERY_INFORMATION;
    int systemAces = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        SCOPED_TRACE(i);
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        PSID sid = &allowed->SidStart;
        if (IsLocalSystem(sid)) {
            ++systemAces;
            EXPECT_EQ(allowed->Mask & PROCESS_ALL_ACCESS, static_cast<DWORD>(PROCESS_ALL_ACCESS));
        } else {
            EXPECT_EQ(allowed->Mask, static_cast<DWORD>(kProcessOthersMayDo));
            EXPECT_EQ(allowed->Mask & kMemoryAndHandles, 0u);
        }
    }
    EXPECT_EQ(systemAces, 1);
    LocalFree(descriptor);
    // The process itself keeps every right through its own handle.
    char byte = 0;
    static const char kMine = 'k';
    SIZE_T read = 0;
    EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), &kMine, &byte, 1, &read));
    EXPECT_EQ(byte, 'k');
#else
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
#endif
}

} // namespace
