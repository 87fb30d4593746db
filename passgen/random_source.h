// Where the password generator takes its random numbers from: each draw is a
// value in 0..32767, the range of the C run-time's rand().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // The next value, 0..32767.
    virtual int Draw() = 0;
    // True once the source could not supply a value; the values drawn since
    // must not be used.
    virtual bool Failed() const { return false; }
};

// The run-time generator (crt::rand) as the caller seeded it: the same seed
// always gives the same values. For tests and reproducible runs only.
class RunTimeRandomSource : public RandomSource {
  public:
    int Draw() override;
};

// The operating system's cryptographic random source: values nobody can
// predict, each of 0..32767 equally likely. Draws bytes from the system in
// small batches; the unused bytes are cleared when the source dies.
class SystemRandomSource : public RandomSource {
  public:
    SystemRandomSource() = default;
    ~SystemRandomSource() override;
    SystemRandomSource(const SystemRandomSource&) = delete;
    SystemRandomSource& operator=(const SystemRandomSource&) = delete;

    int Draw() override;
    bool Failed() const override { return m_bFailed; }

  private:
    std::array<std::uint16_t, 32> m_batch{};
    std::size_t m_nNext = m_batch.size();
    bool m_bFailed = false;
};
