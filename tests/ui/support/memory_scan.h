// Counting the copies of a secret in the whole memory of a process: every
// committed, readable region, read through ReadProcessMemory (so a page that
// goes meanwhile is skipped, not a fault). The secret is held masked (each
// byte XORed with kMask), so the search itself puts no clear copy of it in
// the memory it searches, and the buffer the regions are read into is a
// region of its own that the search skips and clears.
#pragma once

#include "secure_zero.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace ui_test {

class MaskedSecret {
  public:
    static constexpr unsigned char kMask = 0x5A;

    // The bytes of `text` as the ANSI code page has them, or as UTF-16LE.
    static MaskedSecret Ansi(const std::string& text) {
        MaskedSecret secret;
        for (char c : text)
            secret.m_masked.push_back(static_cast<unsigned char>(c) ^ kMask);
        return secret;
    }
    static MaskedSecret Utf16(const std::string& text) {
        MaskedSecret secret;
        const int length =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
        for (wchar_t c : wide) {
            secret.m_masked.push_back(static_cast<unsigned char>(c & 0xFF) ^ kMask);
            secret.m_masked.push_back(static_cast<unsigned char>(c >> 8) ^ kMask);
        }
        SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
        return secret;
    }

    std::size_t size() const { return m_masked.size(); }
    // The first byte in the clear (one byte of a secret tells nothing).
    unsigned char First() const { return static_cast<unsigned char>(m_masked[0] ^ kMask); }
    bool MatchesAt(const unsigned char* bytes) const {
        for (std::size_t i = 0; i < m_masked.size(); ++i)
            if ((bytes[i] ^ kMask) != m_masked[i])
                return false;
        return true;
    }

  private:
    std::vector<unsigned char> m_masked;
};

// How many times each of `secrets` occurs in the memory of `process` (a
// handle that may read it; GetCurrentProcess() for this process), found in
// one pass over the memory.
inline std::vector<int> CountInMemory(HANDLE process,
                                      const std::vector<const MaskedSecret*>& secrets) {
    std::vector<int> counts(secrets.size(), 0);
    std::size_t longest = 1;
    for (const MaskedSecret* secret : secrets)
        longest = std::max(longest, secret->size());
    const std::size_t kChunk = 1 << 20;
    const std::size_t room = kChunk + longest - 1;
    auto* buffer = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, room, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!buffer)
        return std::vector<int>(secrets.size(), -1);
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    auto* at = static_cast<unsigned char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region = {};
    while (at < system.lpMaximumApplicationAddress &&
           VirtualQueryEx(process, at, &region, sizeof region) == sizeof region) {
        auto* base = static_cast<unsigned char*>(region.BaseAddress);
        const bool readable = region.State == MEM_COMMIT &&
                              !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) &&
                              region.Protect != 0;
        if (readable && base != buffer) {
            // Chunks that overlap by the longest secret's length less one
            // byte; a copy is counted in the chunk it starts in.
            for (std::size_t offset = 0; offset < region.RegionSize; offset += kChunk) {
                const std::size_t want = std::min<std::size_t>(room, region.RegionSize - offset);
                SIZE_T got = 0;
                if (!ReadProcessMemory(process, base + offset, buffer, want, &got) || got == 0)
                    break;
                const std::size_t starts = std::min<std::size_t>(got, kChunk);
                for (std::size_t n = 0; n < secrets.size(); ++n) {
                    const MaskedSecret& secret = *secrets[n];
                    if (secret.size() == 0)
                        continue;
                    const unsigned char first = secret.First();
                    for (std::size_t i = 0; i < starts;) {
                        const void* hit = std::memchr(buffer + i, first, starts - i);
                        if (!hit)
                            break;
                        i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) -
                                                     buffer);
                        if (i + secret.size() <= got && secret.MatchesAt(buffer + i))
                            ++counts[n];
                        ++i;
                    }
                }
            }
        }
        at = base + region.RegionSize;
    }
    SecureZero(buffer, room);
    VirtualFree(buffer, 0, MEM_RELEASE);
    return counts;
}

inline int CountInMemory(HANDLE process, const MaskedSecret& secret) {
    return CountInMemory(process, std::vector<const MaskedSecret*>{&secret})[0];
}

// A secret in both its forms, the text it was made from wiped.
struct SecretForms {
    MaskedSecret ansi, utf16;
    static SecretForms Taking(std::string& text) {
        SecretForms forms{MaskedSecret::Ansi(text), MaskedSecret::Utf16(text)};
        SecureZero(text.data(), text.size());
        text.clear();
        return forms;
    }
};

// The copies of a secret as ANSI bytes and as UTF-16.
struct Copies {
    int ansi = 0;
    int utf16 = 0;
    int Total() const { return ansi + utf16; }
};
inline Copies CountCopies(HANDLE process, const SecretForms& secret) {
    const std::vector<int> counts = CountInMemory(process, {&secret.ansi, &secret.utf16});
    return {counts[0], counts[1]};
}

// The copies of each of `secrets`, found in one pass.
inline std::vector<Copies> CountCopies(HANDLE process, const std::vector<SecretForms>& secrets) {
    std::vector<const MaskedSecret*> all;
    for (const SecretForms& secret : secrets) {
        all.push_back(&secret.ansi);
        all.push_back(&secret.utf16);
    }
    const std::vector<int> counts = CountInMemory(process, all);
    std::vector<Copies> copies;
    for (std::size_t i = 0; i < secrets.size(); ++i)
        copies.push_back({counts[2 * i], counts[2 * i + 1]});
    return copies;
}

} // namespace ui_test
