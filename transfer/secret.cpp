#include "transfer/secret.h"

#include "secure_zero.h"

#include <cstddef>

namespace {

void ZeroBytes(void* data, std::size_t size) {
    SecureZero(data, size);
}

} // namespace

void WipeText(std::string& text) {
    // Growing to the capacity never moves the text, and makes every owned
    // byte part of the string, where it may be written.
    text.resize(text.capacity());
    ZeroBytes(text.data(), text.size());
    text.clear();
}

void WipeBytes(std::vector<unsigned char>& bytes) {
    bytes.resize(bytes.capacity());
    ZeroBytes(bytes.data(), bytes.size());
    bytes.clear();
}

void AppendWiping(std::string& target, std::string_view piece) {
    const std::size_t needed = target.size() + piece.size();
    if (needed > target.capacity()) {
        std::string larger;
        larger.reserve(needed > 2 * target.capacity() ? needed : 2 * target.capacity());
        larger.append(target);
        WipeText(target);
        target.swap(larger);
    }
    target.append(piece);
}
