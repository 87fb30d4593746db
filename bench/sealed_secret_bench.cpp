// Cost of using a sealed secret, for a secret of 50 bytes (as long as the
// classic file's key):
//   SealedOpen   Open of a SealedSecret and the wipe of its view when it
//                dies, alternated with the same bytes held in the clear: a
//                memcpy to a buffer and SecureZero of it. `ratio` is the
//                sealed use's time over the clear one's.
#include "sealed_secret.h"
#include "secure_zero.h"

#include "alternate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

namespace {

constexpr std::size_t kSecretBytes = 50;

void SealedOpen(benchmark::State& state) {
    std::array<unsigned char, kSecretBytes> clear{};
    for (std::size_t i = 0; i < clear.size(); ++i)
        clear[i] = static_cast<unsigned char>(i * 37 + 11);
    SealedSecret sealed;
    if (!sealed.Seal(clear)) {
        state.SkipWithError("could not seal");
        return;
    }
    std::array<unsigned char, kSecretBytes> copy{};
    Alternate(
        state, kSecretBytes,
        [&] {
            const SealedSecret::Opened view = sealed.Open();
            benchmark::DoNotOptimize(view.data());
            return view.ok() && view.size() == kSecretBytes;
        },
        [&] {
            std::memcpy(copy.data(), clear.data(), clear.size());
            benchmark::DoNotOptimize(copy.data());
            SecureZero(copy.data(), copy.size());
            return true;
        });
    SecureZero(clear.data(), clear.size());
}

} // namespace

BENCHMARK(SealedOpen)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
