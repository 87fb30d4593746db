#include "transfer/csv_layouts.h"

namespace {

const std::vector<CsvLayout> kLayouts = {
    {"a vault export (folder, name, login_uri, ...)",
     "a vault's",
     {"name", "login_uri", "login_username", "login_password"},
     "folder",
     "name",
     "login_username",
     "login_password",
     "login_uri",
     "notes",
     false,
     true,
     true,
     {"favorite", "type", "reprompt"}},
    {"a browser export without names (url, username, password, httpRealm, ...)",
     "a browser's without names",
     {"url", "username", "password", "httpRealm"},
     nullptr,
     nullptr,
     "username",
     "password",
     "url",
     nullptr,
     true,
     false,
     false,
     {"formActionOrigin", "guid", "timeCreated", "timeLastUsed", "timePasswordChanged"},
     false,
     "httpRealm"},
    {"a browser export (name, url, username, password, note)",
     "a browser's",
     {"name", "url", "username", "password"},
     nullptr,
     "name",
     "username",
     "password",
     "url",
     "note",
     false,
     false,
     false,
     {}},
    {"a desktop keeper's export (Account, Login Name, Password, Web Site, Comments)",
     "a desktop keeper's",
     {"Account", "Login Name", "Password"},
     nullptr,
     "Account",
     "Login Name",
     "Password",
     "Web Site",
     "Comments",
     false,
     false,
     false,
     {}},
    {"Keyfolio's own layout (Group, Title, Username, Password, URL, Notes)",
     "Keyfolio's own",
     {"Title"},
     "Group",
     "Title",
     "Username",
     "Password",
     "URL",
     "Notes",
     false,
     false,
     false,
     {"Icon", "Last Modified", "Created"},
     true},
};

bool Has(const std::vector<std::string_view>& header, const char* name) {
    for (std::string_view column : header) {
        if (SameColumnName(column, name)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool SameColumnName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

const std::vector<CsvLayout>& CsvLayouts() {
    return kLayouts;
}

const CsvLayout* FindCsvLayout(const std::vector<std::string_view>& header) {
    for (const CsvLayout& layout : kLayouts) {
        bool all = true;
        for (const char* name : layout.identifying) {
            all = all && Has(header, name);
        }
        if (all) {
            return &layout;
        }
    }
    return nullptr;
}

std::string AcceptedCsvHeaders() {
    // This program's own layout first, the one a header made by hand is
    // most likely meant to be.
    std::string text;
    for (auto layout = kLayouts.rbegin(); layout != kLayouts.rend(); ++layout) {
        text += text.empty() ? "" : "; ";
        for (std::size_t i = 0; i < layout->identifying.size(); ++i) {
            text += (i == 0 ? "" : ", ") + std::string(layout->identifying[i]);
        }
        text += " (" + std::string(layout->whose) + ")";
    }
    return text;
}

std::string UrlHost(std::string_view url) {
    std::string_view rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    if (!rest.empty() && rest.front() == '[') {
        rest = rest.substr(0, rest.find(']') + 1); // an IPv6 address keeps its brackets
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    return rest.empty() ? std::string(url) : std::string(rest);
}
