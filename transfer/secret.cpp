#include "transfer/secret.h"

#include "scoped_wipe.h"

void WipeText(std::string& text) {
    WipeBuffer(text);
}

void WipeBytes(std::vector<unsigned char>& bytes) {
    WipeBuffer(bytes);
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
