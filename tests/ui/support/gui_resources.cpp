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
#ifdef _WIN64
constexpr std::size_t kSharedHandleTableOffset = 0xF8;
#else
constexpr std::size_t kSharedHandleTableOffset = 0x94;
#endif

// The process environment block, asked of the system.
const std::byte* ProcessEnvironmentBlock() {
    using Query = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info = {};
    if (!query ||
        query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return nullptr;
    return reinterpret_cast<const std::byte*>(info.PebBaseAddress);
}

DWORD CountHandleTable() {
    const std::byte* peb = ProcessEnvironmentBlock();
    if (!peb)
        return 0;
    const auto* table =
        *reinterpret_cast<const GdiHandleEntry* const*>(peb + kSharedHandleTableOffset);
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
