// Overwriting texts that held a secret (a master password, an entry's
// password, a whole CSV file of them) before their memory is given back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Overwrites every byte `text` owns (its whole capacity, not only its
// length) with zeros, then empties it. The capacity is kept. (WipeBuffer of
// platform/scoped_wipe.h; its ScopedWipe does this when a scope is left.)
void WipeText(std::string& text);

// Overwrites every byte of `bytes` (its whole capacity) with zeros, then
// empties it.
void WipeBytes(std::vector<unsigned char>& bytes);

// A secret in a plain std::string, for the tool's calls that read and write
// std::string (terminal input, code-page conversion, CSV): overwritten when it
// dies, grown only through AppendWiping. Copying is not offered, so no
// unnoticed copy can outlive its use. Where no std::string is needed, the
// program's SecretText (platform/secret_text.h) does the same by itself.
class SecretString {
  public:
    SecretString() = default;
    explicit SecretString(std::string text) : m_text(std::move(text)) {}
    ~SecretString() { WipeText(m_text); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    SecretString(SecretString&& other) noexcept : m_text(std::move(other.m_text)) {
        WipeText(other.m_text);
    }
    SecretString& operator=(SecretString&& other) noexcept {
        if (this != &other) {
            WipeText(m_text);
            m_text = std::move(other.m_text);
            WipeText(other.m_text);
        }
        return *this;
    }

    // The text itself, for the calls that need it; do not keep copies.
    std::string& Text() { return m_text; }
    const std::string& Text() const { return m_text; }
    const char* CStr() const { return m_text.c_str(); }

  private:
    std::string m_text;
};

// Appends `piece` to `target` like append, but when `target` must grow, the
// bytes it held are overwritten before their old memory is given back.
void AppendWiping(std::string& target, std::string_view piece);
