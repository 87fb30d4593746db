// Shared pieces of the generator dialog's tests: the dialog with its seed
// observable (and, where a test needs it, chosen), and small helpers that set
// the rules as a user would.
#pragma once

#include "passgen/passgen.h"
#include "resource.h"
#include "ui/passgen_dlg.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace passgen_test {

// The generator dialog, recording every seed it uses. Seeds queued in
// `chosenSeeds` are used in order; with none left the dialog's own seed (the
// tick count) is used. Also records what the length field shows once the
// dialog's own WM_DESTROY handling has run.
class RecordingPassgenDlg : public CPassgenDlg {
  public:
    mutable std::deque<std::uint32_t> chosenSeeds;
    mutable std::vector<std::uint32_t> usedSeeds;
    std::string lengthShownAtClose;

  protected:
    std::uint32_t Seed() const override {
        std::uint32_t seed = CPassgenDlg::Seed();
        if (!chosenSeeds.empty()) {
            seed = chosenSeeds.front();
            chosenSeeds.pop_front();
        }
        usedSeeds.push_back(seed);
        return seed;
    }
    void OnDestroy() override {
        CPassgenDlg::OnDestroy();
        lengthShownAtClose = ui_test::Text(m_hWnd, IDC_PASSGEN_LENGTH);
    }
};

// Ticks or unticks a check box by clicking it when its state differs.
inline void SetTicked(HWND dialog, int id, bool ticked) {
    if (ui_test::Checked(dialog, id) != ticked)
        ui_test::Click(dialog, id);
}

// The rules as the controls should show them.
struct Rules {
    int startsWith; // 0 Letter, 1 Number, 2 Symbol (clicked), -1 leave as shown
    bool upper, lower, letters, numbers, symbols;
};

inline void SetRules(HWND dialog, const Rules& rules) {
    static const int kRadios[] = {IDC_PASSGEN_LETTER, IDC_PASSGEN_NUMBER, IDC_PASSGEN_SYMBOL};
    if (rules.startsWith >= 0 && rules.startsWith <= 2)
        ui_test::Click(dialog, kRadios[rules.startsWith]);
    SetTicked(dialog, IDC_PASSGEN_UPPER, rules.upper);
    SetTicked(dialog, IDC_PASSGEN_LOWER, rules.lower);
    SetTicked(dialog, IDC_PASSGEN_LETTERS, rules.letters);
    SetTicked(dialog, IDC_PASSGEN_NUMBERS, rules.numbers);
    SetTicked(dialog, IDC_PASSGEN_SYMBOLS, rules.symbols);
}

// The password the core makes from these rules and seed.
inline std::string CorePassword(int length, const Rules& rules, int startsWith,
                                std::uint32_t seed) {
    PassgenSettings settings{length,        startsWith,    rules.upper,  rules.lower,
                             rules.letters, rules.numbers, rules.symbols};
    std::string password;
    EXPECT_EQ(GeneratePassword(settings, seed, password), 0);
    return password;
}

// The text of the section "Passgen" of the settings file, key by key.
inline std::string Saved(const char* key) {
    return ui_test::ReadProfile("Passgen", key);
}

} // namespace passgen_test
