// The process's DACL, set through advapi32.dll, which the program loads for
// it at start (platform/system_library.h).
#include "process_access.h"

#include "system_library.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

namespace {

// A SID of one sub-authority, as the system lays it out.
struct OneRidSid {
    BYTE revision;
    BYTE subAuthorityCount;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD rid;
};
OneRidSid kLocalSystem{SID_REVISION, 1, SECURITY_NT_AUTHORITY, SECURITY_LOCAL_SYSTEM_RID};
OneRidSid kOwnerRights{SID_REVISION, 1, SECURITY_CREATOR_SID_AUTHORITY,
                       SECURITY_CREATOR_OWNER_RIGHTS_RID};

DWORD SidLength(PSID sid) {
    const auto* bytes = static_cast<const BYTE*>(sid);
    return 8 + 4 * static_cast<DWORD>(bytes[1]);
}

template <typename Function> bool Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(FindSystemFunction("advapi32.dll", name));
    return function != nullptr;
}

} // namespace

bool KeepOtherProcessesOut() {
    decltype(&OpenProcessToken) openProcessToken;
    decltype(&GetTokenInformation) getTokenInformation;
    decltype(&InitializeAcl) initializeAcl;
    decltype(&AddAccessAllowedAce) addAccessAllowedAce;
    decltype(&SetSecurityInfo) setSecurityInfo;
    if (!Find(openProcessToken, "OpenProcessToken") ||
        !Find(getTokenInformation, "GetTokenInformation") ||
        !Find(initializeAcl, "InitializeAcl") ||
        !Find(addAccessAllowedAce, "AddAccessAllowedAce") ||
        !Find(setSecurityInfo, "SetSecurityInfo"))
        return false;

    HANDLE token = nullptr;
    if (!openProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD needed = 0;
    getTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::vector<BYTE> userInfo(needed > 0 ? needed : 1);
    const bool gotUser =
        needed > 0 && getTokenInformation(token, TokenUser, userInfo.data(), needed, &needed);
    CloseHandle(token);
    if (!gotUser)
        return false;
    PSID user = reinterpret_cast<TOKEN_USER*>(userInfo.data())->User.Sid;

    PSID system = &kLocalSystem;
    PSID ownerRights = &kOwnerRights;
    const DWORD aceBase = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
    const DWORD aclLength =
        sizeof(ACL) + 3 * aceBase + SidLength(system) + SidLength(user) + SidLength(ownerRights);
    std::vector<DWORD> aclMemory((aclLength + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* acl = reinterpret_cast<PACL>(aclMemory.data());
    return initializeAcl(acl, aclLength, ACL_REVISION) &&
           addAccessAllowedAce(acl, ACL_REVISION, PROCESS_ALL_ACCESS, system) &&
           addAccessAllowedAce(acl, ACL_REVISION, kProcessOthersMayDo, user) &&
           addAccessAllowedAce(acl, ACL_REVISION, kProcessOthersMayDo, ownerRights) &&
           setSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, acl, nullptr) == ERROR_SUCCESS;
}
