#include "support/gui_resources.h"

#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace ui_test {

namespace {

// One entry of the GDI handle table that the process environment block
// points to (GdiSharedHandleTable): the object, its owner, a reuse count,
// its type (0 for a free entry) and flags, and a user-mode pointer.
#pragma pack(push, 1)
struct GdiHandleEntry {
    std::uint64_t object;
    std::uint16_t processId;
    std::uint16_t lock;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
};
#pragma pack(pop)
static_assert(sizeof(GdiHandleEntry) == 24);

constexpr std::size_t kGdiHandleCount = 0x10000;

// Where the process environment block keeps the table's address: 0xF8 in a
// 64-bit block, 0x94 in a 32-bit one.
constexpr std::size_t kSharedHandleTableOffset64 = 0xF8;
constexpr std::size_t kSharedHandleTableOffset32 = 0x94;

// An information block of the system's, asked of ntdll: the process's
// environment block, or the current thread's block.
template <typename Info>
bool QueryNt(const char* function, HANDLE handle, int infoClass, Info& info) {
    using Query = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), function)));
    return query && query(handle, infoClass, &info, sizeof info, nullptr) == 0;
}

// The process environment block of this process's own bitness.
const std::byte* ProcessEnvironmentBlock() {
    PROCESS_BASIC_INFORMATION info = {};
    if (!QueryNt("NtQueryInformationProcess", GetCurrentProcess(), ProcessBasicInformation, info))
        return nullptr;
    return reinterpret_cast<const std::byte*>(info.PebBaseAddress);
}

#ifdef _WIN64
const GdiHandleEntry* HandleTable() {
    const std::byte* peb = ProcessEnvironmentBlock();
    if (!peb)
        return nullptr;
    return *reinterpret_cast<const GdiHandleEntry* const*>(peb + kSharedHandleTableOffset64);
}
#else
// A 32-bit process on a 64-bit system (WoW64) has a 64-bit environment block
// beside its own, and Wine publishes the table there only. The 32-bit thread
// block tells where its 64-bit twin is (WowTebOffset, 0xFDC); that block's
// 0x60 holds the 64-bit environment block's address.
constexpr std::size_t kWowTebOffset = 0xFDC;
constexpr std::size_t kTeb64PebOffset = 0x60;

// What NtQueryInformationThread gives for ThreadBasicInformation (0).
struct ThreadBasicInformation {
    LONG exitStatus;
    PVOID tebBaseAddress;
    HANDLE processId;
    HANDLE threadId;
    ULONG_PTR affinityMask;
    LONG priority;
    LONG basePriority;
};

const GdiHandleEntry* HandleTable() {
    const std::byte* peb = ProcessEnvironmentBlock();
    if (!peb)
        return nullptr;
    const auto* own =
        *reinterpret_cast<const GdiHandleEntry* const*>(peb + kSharedHandleTableOffset32);
    if (own)
        return own;
    ThreadBasicInformation thread = {};
    if (!QueryNt("NtQueryInformationThread", GetCurrentThread(), 0, thread) ||
        !thread.tebBaseAddress)
        return nullptr;
    const auto* teb = static_cast<const std::byte*>(thread.tebBaseAddress);
    const auto wowOffset = *reinterpret_cast<const std::int32_t*>(teb + kWowTebOffset);
    if (wowOffset == 0)
        return nullptr;
    const std::byte* teb64 = teb + wowOffset;
    const auto peb64 = *reinterpret_cast<const std::uint64_t*>(teb64 + kTeb64PebOffset);
    if (peb64 == 0 || peb64 > UINTPTR_MAX)
        return nullptr;
    const auto table = *reinterpret_cast<const std::uint64_t*>(
        reinterpret_cast<const std::byte*>(static_cast<std::uintptr_t>(peb64)) +
        kSharedHandleTableOffset64);
    if (table == 0 || table > UINTPTR_MAX)
        return nullptr;
    return reinterpret_cast<const GdiHandleEntry*>(static_cast<std::uintptr_t>(table));
}
#endif

DWORD CountHandleTable() {
    const GdiHandleEntry* table = HandleTable();
    if (!table)
        return 0;
    const auto self = static_cast<std::uint16_t>(GetCurrentProcessId());
    DWORD count = 0;
    for (std::size_t i = 0; i < kGdiHandleCount; ++i)
        if (table[i].type != 0 && (table[i].processId == 0 || table[i].processId == self))
            ++count;
    return count;
}

} // namespace

DWORD GdiObjectCount() {
    DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return counted != 0 ? counted : CountHandleTable();
}

DWORD UserObjectCount() {
    return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
}

} // namespace ui_test
