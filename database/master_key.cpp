#include "database/master_key.h"

#include <algorithm>
#include <utility>

void MasterKey::SetPassword(std::string_view password) {
    m_strong.Wipe();
    const std::string_view kept =
        password.substr(0, std::min(password.find('\0'), kMaxPasswordLength));
    m_password.Keep({reinterpret_cast<const unsigned char*>(kept.data()), kept.size()});
}

bool MasterKey::IsPassword(std::string_view password) const {
    const SealedSecret::Opened held = OpenPassword();
    if (!held.ok()) {
        return false;
    }
    // Every byte is compared, whatever the first difference.
    const std::size_t common = std::min(held.size(), password.size());
    unsigned char difference = held.size() == password.size() ? 0 : 1;
    for (std::size_t i = 0; i < common; ++i) {
        difference |=
            static_cast<unsigned char>(held.data()[i] ^ static_cast<unsigned char>(password[i]));
    }
    return difference == 0;
}

void MasterKey::CopyFrom(const MasterKey& other) {
    if (&other == this) {
        return;
    }
    m_password = other.m_password;
    m_strong.CopyFrom(other.m_strong);
}

void MasterKey::CopyPasswordFrom(const MasterKey& other) {
    if (&other == this) {
        m_strong.Wipe();
        return;
    }
    m_password = other.m_password;
    m_strong.Wipe();
}

void MasterKey::TakeFrom(MasterKey& other) {
    if (&other == this) {
        return;
    }
    m_password = std::move(other.m_password);
    m_strong.TakeFrom(other.m_strong);
    other.Wipe();
}

void MasterKey::Wipe() {
    m_password.Wipe();
    m_strong.Wipe();
}
