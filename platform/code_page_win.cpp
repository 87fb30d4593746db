// The active ANSI code page, the one the window stores its texts in.
#include "code_page.h"

#include "utf8.h"
#include "word_load.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A UTF-16 buffer that is overwritten when it dies: it may hold a password.
class WideBuffer {
  public:
    explicit WideBuffer(std::size_t size) : m_chars(size) {}
    ~WideBuffer() { SecureZeroMemory(m_chars.data(), m_chars.size() * sizeof(wchar_t)); }
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;
    wchar_t* Data() { return m_chars.data(); }
    int Size() const { return static_cast<int>(m_chars.size()); }

  private:
    std::vector<wchar_t> m_chars;
};

// The number of UTF-16 units of `text` read in `codePage`; 0 when `text` is
// not valid there.
int WideLength(UINT codePage, std::string_view text) {
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), nullptr, 0);
}

} // namespace

std::string CodePageName() {
    return "the ANSI code page " + std::to_string(GetACP());
}

bool CodePageToUtf8(std::string_view text, std::string& utf8) {
    if (text.empty()) {
        return true;
    }
    const int length = WideLength(CP_ACP, text);
    if (length <= 0) {
        return false;
    }
    WideBuffer wide(static_cast<std::size_t>(length));
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), wide.Data(), wide.Size()) != length) {
        return false;
    }
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.Data(), wide.Size(), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return false;
    }
    const std::size_t start = utf8.size();
    utf8.resize(start + static_cast<std::size_t>(bytes));
    return WideCharToMultiByte(CP_UTF8, 0, wide.Data(), wide.Size(), utf8.data() + start, bytes,
                               nullptr, nullptr) == bytes;
}

CodePageConversion Utf8ToCodePage(std::string_view utf8, std::string& text) {
    if (IsAscii(utf8)) {
        // The common case, without the round trip through UTF-16.
        text.append(utf8);
        return CodePageConversion::Ok;
    }
    if (FindInvalidUtf8(utf8) != std::string_view::npos) {
        return CodePageConversion::InvalidUtf8;
    }
    if (utf8.empty()) {
        return CodePageConversion::Ok;
    }
    const int length = WideLength(CP_UTF8, utf8);
    if (length <= 0) {
        return CodePageConversion::InvalidUtf8;
    }
    WideBuffer wide(static_cast<std::size_t>(length));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                            static_cast<int>(utf8.size()), wide.Data(), wide.Size()) != length) {
        return CodePageConversion::InvalidUtf8;
    }
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.Data(), wide.Size(),
                                          nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault) {
        return CodePageConversion::NotInCodePage;
    }
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(bytes));
    usedDefault = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.Data(), wide.Size(),
                            text.data() + start, bytes, nullptr, &usedDefault) != bytes ||
        usedDefault) {
        return CodePageConversion::NotInCodePage;
    }
    return CodePageConversion::Ok;
}
