// A text that holds a secret (a password, a master password): it behaves as
// a string, and every byte of memory it ever held is cleared (SecureZero)
// before the memory is given back: when it grows, is moved from, is wiped or
// dies, on every path out of a function, exceptions included.
#pragma once

#include "secure_zero.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// An allocator that clears every block before it frees it.
template <class T> struct ClearingAllocator {
    using value_type = T;
    ClearingAllocator() = default;
    template <class U> ClearingAllocator(const ClearingAllocator<U>&) {}
    T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* block, std::size_t count) {
        SecureZero(block, count * sizeof(T));
        std::allocator<T>{}.deallocate(block, count);
    }
    template <class U> bool operator==(const ClearingAllocator<U>&) const { return true; }
};

class SecretText {
  public:
    using String = std::basic_string<char, std::char_traits<char>, ClearingAllocator<char>>;

    SecretText() = default;
    explicit SecretText(std::string_view text) : m_text(text.data(), text.size()) {}
    explicit SecretText(const char* text) : SecretText(std::string_view(text ? text : "")) {}
    SecretText(const SecretText& other) : m_text(other.m_text) {}
    SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text)) { other.Wipe(); }
    SecretText& operator=(const SecretText& other) {
        if (this != &other) {
            Wipe();
            m_text = other.m_text;
        }
        return *this;
    }
    SecretText& operator=(SecretText&& other) noexcept {
        if (this != &other) {
            Wipe();
            m_text = std::move(other.m_text);
            other.Wipe();
        }
        return *this;
    }
    ~SecretText() { Wipe(); }

    // Clears every byte the text holds (its whole capacity) and empties it.
    void Wipe() noexcept {
        SecureZero(m_text.data(), m_text.capacity());
        m_text.clear();
    }

    const char* c_str() const { return m_text.c_str(); }
    const char* data() const { return m_text.data(); }
    char* data() { return m_text.data(); }
    std::size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    std::string_view View() const { return {m_text.data(), m_text.size()}; }
    char& operator[](std::size_t i) { return m_text[i]; }
    char operator[](std::size_t i) const { return m_text[i]; }

    // The string itself, for appending, erasing and the like; what it frees
    // is cleared.
    String& Str() { return m_text; }
    const String& Str() const { return m_text; }

    friend bool operator==(const SecretText& a, const SecretText& b) {
        return a.View() == b.View();
    }
    friend bool operator==(const SecretText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const SecretText& a, const char* b) { return a.View() == b; }

  private:
    String m_text;
};
