// The "Generate Random Password" dialog: the user sets the rules (length,
// kind of the first character, the character types that follow and the case
// of the letters), generates passwords as often as wanted and accepts the one
// shown with OK; m_strPassword is then the result. The seven rules are kept in
// the "Passgen" section of the settings file: read when the dialog opens,
// written from what the controls show whenever it closes.
#pragma once

#include "framework/dialog.h"
#include "passgen/random_source.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CPassgenDlg : public CMappedDialog<CPassgenDlg> {
  public:
    // Creates no window; every value but the (empty) result is replaced from
    // the settings when the dialog opens.
    explicit CPassgenDlg(HWND parent = nullptr);

    static std::span<const MessageMapEntry<CPassgenDlg>> MessageMap();

    CButton m_btnOK;
    CSpinButtonCtrl m_spinLength;
    int m_nLetters = 0;
    int m_nLower = 0;
    SecretText m_strPassword;
    int m_nNumbers = 0;
    int m_nSymbols = 0;
    int m_nUpper = 0;
    int m_nLength = 0;
    int m_nStartsWith = -1; // 0 Letter, 1 Number, 2 Symbol, -1 none selected

    // The Generate button: reads and validates the fields, generates a
    // password from the system's random source (or shows the rule it breaks,
    // IDS_NEED_TYPE or IDS_NEED_CASE, or IDS_RANDOM_FAILED when the source
    // fails), shows it and enables OK.
    void OnGenerate();

  protected:
    // The length's up-down control.
    bool HoldsCommonControls() const override { return true; }
    // IDH_GENERATOR, for the Help button (the base's OnHelp) and F1.
    DWORD HelpContext() const override;
    void DoDataExchange(CDataExchange& dx) override;
    // Reads the settings, limits typing in the length field to two
    // characters and sets the up-down range 5..50; the focus starts in the
    // length field.
    BOOL OnInitDialog() override;
    // Saves the settings as the controls show them, a length below 5 (or no
    // number at all) as 5.
    void OnDestroy() override;

    // Where Generate draws its numbers from: the system's cryptographic
    // random source.
    virtual std::unique_ptr<RandomSource> MakeRandomSource() const;
};
