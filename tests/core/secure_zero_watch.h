// Watches SecureZero while it lives: every region the program cleared, and
// whether it was all zero right after. One at a time (SecureZero has one
// observer).
#pragma once

#include "secure_zero.h"

#include <algorithm>
#include <cstddef>
#include <vector>

class SecureZeroWatch {
  public:
    struct Cleared {
        const unsigned char* begin;
        std::size_t size;
        bool allZero;
    };

    SecureZeroWatch() {
        Regions().clear();
        SetSecureZeroObserver(&Observe);
    }
    ~SecureZeroWatch() { SetSecureZeroObserver(nullptr); }
    SecureZeroWatch(const SecureZeroWatch&) = delete;
    SecureZeroWatch& operator=(const SecureZeroWatch&) = delete;

    // Forgets what was cleared so far.
    void Forget() { Regions().clear(); }

    // Whether [memory, memory + size) was cleared as a whole by one call and
    // was all zero right after.
    bool WasCleared(const void* memory, std::size_t size) const {
        const auto* begin = static_cast<const unsigned char*>(memory);
        return std::any_of(Regions().begin(), Regions().end(), [&](const Cleared& c) {
            return c.allZero && c.begin <= begin && begin + size <= c.begin + c.size;
        });
    }

    // Whether every region cleared since the watch began (or Forget) was all
    // zero right after.
    bool AllClearedWereZero() const {
        return std::all_of(Regions().begin(), Regions().end(),
                           [](const Cleared& c) { return c.allZero; });
    }

  private:
    static std::vector<Cleared>& Regions() {
        static std::vector<Cleared> regions;
        return regions;
    }
    static void Observe(const void* memory, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(memory);
        Regions().push_back({bytes, size, std::all_of(bytes, bytes + size, [](unsigned char b) {
                                 return b == 0;
                             })});
    }
};
