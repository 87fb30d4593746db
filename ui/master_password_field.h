// The fields that take a master password (the Security dialog's, the Change
// Password dialog's two, a conflict copy's): how much they take, and how a
// password too long for the database file is refused.
#pragma once

#include "framework/dialog.h"
#include "keeper/entry_rules.h"
#include "secret_text.h"

// The most characters such a field takes: far more than the longest master
// password, so that neither typing nor a paste is ever cut short where the
// text could still be taken. A longer text is refused when it is used, with
// a message that names the limit.
inline constexpr int kMasterPasswordFieldLimit = 4 * static_cast<int>(kMaxMasterPasswordLength);

// Sets that limit on control `id` of `dialog` (still empty), and watches its
// length (WatchEditLength) so that its wipe costs what it held.
void LimitMasterPasswordField(const CDialog& dialog, int id);

// True when `password` (its trailing white space gone) is no longer than
// kMaxMasterPasswordLength bytes. Otherwise shows IDS_MASTER_PASSWORD_TOO_LONG
// (the limit named), gives control `id` the focus with its text selected, and
// returns false; the field keeps its text.
bool MasterPasswordFits(const CDialog& dialog, int id, const SecretText& password);
