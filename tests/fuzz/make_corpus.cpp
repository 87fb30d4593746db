// Writes the load fuzzer's seed corpus into the folder given as the only
// argument: files saved by the database itself (with a fixed clock, so the
// same files come out every time) and two that only a hand could make.
//   empty-store.dat      no entries, master password "pw"
//   one-entry.dat        one entry with all six texts, "pw"
//   many-entries.dat     30 entries, the 20-character password
//   longest-texts.dat    one entry whose six texts have 254 bytes, the most
//                        the program stores, "pw"
//   empty-password.dat   three entries under the empty password
//   text-255-bytes.dat   by hand: one entry whose six texts have 255 bytes, "pw"
//   case-twins.dat       by hand: "Bank" and "BANK" in one file, "pw"
//   strong-one-entry.dat by hand: one-entry.dat strongly protected under "pw"
//                        with a fixed salt and nonce and the fuzzer's small
//                        iteration count (1000), in format 1 (PBKDF2)
//   strong2-one-entry.dat the same in format 2 (Argon2id at the fuzzer's
//                        small cost: 16 KiB, 1 pass, 1 lane)
#include "database/info_database.h"
#include "database/strong_file.h"
#include "database/verification_text.h"
#include "database/xor_key.h"

#include <cstdint>
#include <span>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const char kShort[] = "pw";
const char kTwenty[] = "20-characters-secret";

std::uint32_t FixedTick() {
    return 20240611;
}

bool Saved(const std::string& path, const char* password,
           const std::vector<std::vector<std::string>>& entries) {
    std::remove(path.c_str());
    CInfoDatabase db(path);
    db.SetTickSource(FixedTick);
    if (db.Open(password) != OpenResult::Opened) {
        return false;
    }
    for (const auto& texts : entries) {
        if (db.AddEntry({texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                         texts[4].c_str(), texts[5].c_str()}) != EntryChange::Stored) {
            return false;
        }
    }
    return db.Save();
}

// A file as the program lays it out, built byte by byte: header, then every
// text as its length byte and its bytes enciphered under the file key.
class HandMade {
  public:
    explicit HandMade(const char* password, int count) {
        m_key.resize(50);
        FillRandomBytesFrom(FixedTick(), m_key.data(), 50);
        PutInt(256, 2);
        PutInt(static_cast<std::uint32_t>(count), 4);
        PutInt(50, 4);
        Bytes key = m_key;
        const std::string master = password;
        if (!master.empty()) {
            CXorKey{reinterpret_cast<const unsigned char*>(master.data()),
                    static_cast<int>(master.size())}
                .Apply(key.data(), 50);
        }
        m_bytes.push_back(50);
        m_bytes.insert(m_bytes.end(), key.begin(), key.end());
        Text(Bytes(kVerificationText, kVerificationText + kVerificationLength));
    }

    void Text(Bytes text) {
        CXorKey{m_key.data(), 50}.Apply(text.data(), static_cast<unsigned>(text.size()));
        m_bytes.push_back(static_cast<unsigned char>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    void Text(const std::string& text) { Text(Bytes(text.begin(), text.end())); }

    bool WriteTo(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(m_bytes.data()),
                  static_cast<std::streamsize>(m_bytes.size()));
        return static_cast<bool>(out);
    }

  private:
    void PutInt(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    }

    Bytes m_key;
    Bytes m_bytes;
};

// The strong file of the classic file at `classicPath` under `password`,
// laid out as the database writes it in the format of `kdf`, with a fixed
// salt and nonce so that the same bytes come out every time.
bool SealedCopy(const std::string& classicPath, const std::string& path, const char* password,
                StrongKdf kdf) {
    std::ifstream in(classicPath, std::ios::binary);
    const Bytes plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::uint32_t kIterations = 1000;
    constexpr Argon2idCost kCost{16, 1, 1};
    Bytes file(kStrongSignature, kStrongSignature + sizeof kStrongSignature);
    const auto put = [&file](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            file.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    put(StrongFormatOf(kdf), 2);
    if (kdf == StrongKdf::Pbkdf2Sha256) {
        put(kIterations, 4);
    } else {
        put(kCost.memoryKiB, 4);
        put(kCost.passes, 4);
        put(kCost.lanes, 4);
    }
    const Bytes salt(kStrongSaltLength, 0x5A);
    const Bytes nonce(kGcmNonceLength, 0xA5);
    file.insert(file.end(), salt.begin(), salt.end());
    file.insert(file.end(), nonce.begin(), nonce.end());
    const std::string master = password;
    const std::span<const unsigned char> masterBytes(
        reinterpret_cast<const unsigned char*>(master.data()), master.size());
    Bytes key(kAes256KeyLength);
    Bytes cipher(plain.size());
    Bytes tag(kGcmTagLength);
    const bool derived = kdf == StrongKdf::Pbkdf2Sha256
                             ? DerivePbkdf2Sha256(masterBytes, salt, kIterations, key)
                             : DeriveArgon2id(masterBytes, salt, kCost, key);
    if (plain.empty() || !derived || !SealAes256Gcm(key, nonce, file, plain, cipher, tag)) {
        return false;
    }
    file.insert(file.end(), cipher.begin(), cipher.end());
    file.insert(file.end(), tag.begin(), tag.end());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_load_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;

    ok &= Saved(folder + "empty-store.dat", kShort, {});
    ok &= Saved(folder + "one-entry.dat", kShort,
                {{"Bank", "alice", "s3cret!", "pet's name", "call first", "https://bank.example"}});
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        many.push_back({"Site " + n, "user" + n, "pass" + n, i % 3 ? "" : "hint " + n,
                        std::string(static_cast<std::size_t>(i), 'c'),
                        "http://site" + n + ".example"});
    }
    ok &= Saved(folder + "many-entries.dat", kTwenty, many);
    std::vector<std::string> longest;
    for (char c : std::string("DUPHCR")) {
        longest.push_back(std::string(254, c));
    }
    ok &= Saved(folder + "longest-texts.dat", kShort, {longest});
    ok &= Saved(folder + "empty-password.dat", "",
                {{"Mail", "bob", "hunter2", "", "", "mailto:bob@example.com"},
                 {"Shop", "", "x", "", "two\r\nlines", ""},
                 {"\xc4rger", "\xe9t\xe9", "", "", "", ""}});

    HandMade full(kShort, 1);
    for (char c : std::string("dupHCR")) {
        full.Text(std::string(255, c));
    }
    ok &= full.WriteTo(folder + "text-255-bytes.dat");

    HandMade twins(kShort, 2);
    for (const char* description : {"Bank", "BANK"}) {
        twins.Text(description);
        for (int i = 0; i < 5; ++i) {
            twins.Text(std::string(description) + std::to_string(i));
        }
    }
    ok &= twins.WriteTo(folder + "case-twins.dat");

    ok &= SealedCopy(folder + "one-entry.dat", folder + "strong-one-entry.dat", kShort,
                     StrongKdf::Pbkdf2Sha256);
    ok &= SealedCopy(folder + "one-entry.dat", folder + "strong2-one-entry.dat", kShort,
                     StrongKdf::Argon2id);

    if (!ok) {
        std::fprintf(stderr, "make_load_corpus: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
