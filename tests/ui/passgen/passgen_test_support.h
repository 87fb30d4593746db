// Shared pieces of the generator dialog's tests: the dialog with its random
// source observable (and, where a test needs it, replaced by the seeded
// run-time generator), and small helpers that set the rules as a user would.
#pragma once

#include "crt_random.h"
#include "passgen/passgen.h"
#include "passgen/random_source.h"
#include "resource.h"
#include "ui/passgen_dlg.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace passgen_test {

// Hands on the values of another source and keeps a copy of each.
class RecordingSource : public RandomSource {
  public:
    RecordingSource(std::unique_ptr<RandomSource> source, std::vector<int>& draws)
        : m_source(std::move(source)), m_draws(draws) {}
    int Draw() override {
        int value = m_source->Draw();
        m_draws.push_back(value);
        return value;
    }
    bool Failed() const override { return m_source->Failed(); }

  private:
    std::unique_ptr<RandomSource> m_source;
    std::vector<int>& m_draws;
};

// Gives back the values it was handed, in order.
class ScriptedSource : public RandomSource {
  public:
    explicit ScriptedSource(std::vector<int> values) : m_values(std::move(values)) {}
    int Draw() override { return m_next < m_values.size() ? m_values[m_next++] : 0; }

  private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

// A source that fails at once.
class FailingSource : public RandomSource {
  public:
    int Draw() override { return 0; }
    bool Failed() const override { return true; }
};

// The generator dialog, recording the source of every Generate. Seeds queued
// in `chosenSeeds` are used in order, each through the run-time generator
// seeded with it; with none left the dialog's own source (the system's) is
// used and its values are recorded in `systemDraws`. `failing` makes the
// next source fail. Also records what the length field shows once the
// dialog's own WM_DESTROY handling has run.
class RecordingPassgenDlg : public CPassgenDlg {
  public:
    mutable std::deque<std::uint32_t> chosenSeeds;
    mutable std::vector<std::uint32_t> usedSeeds;
    mutable int systemSources = 0;
    mutable std::vector<int> systemDraws;
    mutable bool failing = false;
    std::string lengthShownAtClose;

  protected:
    std::unique_ptr<RandomSource> MakeRandomSource() const override {
        if (failing) {
            failing = false;
            return std::make_unique<FailingSource>();
        }
        if (!chosenSeeds.empty()) {
            std::uint32_t seed = chosenSeeds.front();
            chosenSeeds.pop_front();
            usedSeeds.push_back(seed);
            crt::srand(seed);
            return std::make_unique<RunTimeRandomSource>();
        }
        ++systemSources;
        systemDraws.clear();
        return std::make_unique<RecordingSource>(CPassgenDlg::MakeRandomSource(), systemDraws);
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
    EXPECT_EQ(GeneratePassword(settings, seed, password), PassgenResult::Generated);
    return password;
}

// The text of the section "Passgen" of the settings file, key by key.
inline std::string Saved(const char* key) {
    return ui_test::ReadProfile("Passgen", key);
}

} // namespace passgen_test
