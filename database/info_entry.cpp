#include "database/info_entry.h"

#include "database/byte_archive.h"
#include "secure_zero.h"

#include <algorithm>

namespace {

void StoreText(CByteArchive& ar, const CountedString& text, const CXorKey& key) {
    unsigned char copy[sizeof text.text];
    std::copy_n(text.text, text.length, copy);
    if (key.m_nKeyLength > 0) {
        key.Apply(copy, text.length);
    }
    ar.WriteByte(text.length);
    ar.Write(copy, text.length);
    SecureZero(copy, text.length); // plain when the key is empty
}

bool LoadText(CByteArchive& ar, CountedString& text, const CXorKey& key) {
    if (!ar.ReadByte(text.length) || !ar.Read(text.text, text.length)) {
        return false;
    }
    if (key.m_nKeyLength > 0) {
        key.Apply(text.text, text.length);
    }
    return true;
}

} // namespace

CInfoEntry::~CInfoEntry() {
    m_password.Wipe();
}

void CInfoEntry::SetTexts(const EntryTexts& texts) {
    StoreEntryText(m_description, texts.description);
    StoreEntryText(m_userName, texts.userName);
    // Every byte of the old password goes, not only those the new one covers.
    const SecretText newPassword(texts.password);
    m_password.Wipe();
    StoreEntryText(m_password, newPassword.View());
    StoreEntryText(m_hint, texts.hint);
    StoreEntryText(m_comments, texts.comments);
    StoreEntryText(m_url, texts.url);
}

bool CInfoEntry::Serialize(CByteArchive& ar) {
    CountedString* const texts[] = {&m_description, &m_userName, &m_password,
                                    &m_hint,        &m_comments, &m_url};
    for (CountedString* text : texts) {
        if (ar.IsStoring()) {
            StoreText(ar, *text, m_key);
        } else if (!LoadText(ar, *text, m_key)) {
            return false;
        }
    }
    return true;
}
