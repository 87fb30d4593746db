// The main window's workflow state: what it shows and what it lets the user
// do next, as one value, and the table that says which controls each value
// enables. Plain data with no window in it.
#pragma once

enum class EntryState {
    NothingShown,    // the fields are disabled and empty (after Cancel of a
                     // new entry, after Delete); only New and a pick lead out
    NewUnchanged,    // a new entry, nothing typed yet (after New)
    NewChanged,      // a new entry with unsaved changes
    StoredUnchanged, // a stored entry as picked, saved or cancelled
    StoredChanged,   // a stored entry with unsaved changes
    NewJustSaved,    // a new entry right after its save: Delete waits for an
                     // edit or a pick of it
};

// What a state enables, and what it means for the entry being edited.
struct EntryStateControls {
    bool fields;       // the entry fields with Generate Password (Launch
                       // also needs a URL)
    bool saveWithText; // Save, when the trimmed description is not empty
    bool cancel;       // Cancel
    bool remove;       // Delete
    bool isNew;        // the entry has not been stored yet
    bool modified;     // there are unsaved changes
};

constexpr EntryStateControls ControlsOf(EntryState state) {
    switch (state) {
    case EntryState::NothingShown:
        return {false, false, false, false, false, false};
    case EntryState::NewUnchanged:
        return {true, false, true, false, true, false};
    case EntryState::NewChanged:
        return {true, true, true, false, true, true};
    case EntryState::StoredUnchanged:
        return {true, false, false, true, false, false};
    case EntryState::StoredChanged:
        return {true, true, true, true, false, true};
    case EntryState::NewJustSaved:
        return {true, false, false, false, false, false};
    }
    return {false, false, false, false, false, false};
}

// The state after the user edits a field in `state` (a field of a shown or
// new entry; nothing changes while nothing is shown).
constexpr EntryState AfterEdit(EntryState state) {
    switch (state) {
    case EntryState::NothingShown:
        return EntryState::NothingShown;
    case EntryState::NewUnchanged:
    case EntryState::NewChanged:
        return EntryState::NewChanged;
    case EntryState::StoredUnchanged:
    case EntryState::StoredChanged:
    case EntryState::NewJustSaved:
        return EntryState::StoredChanged;
    }
    return state;
}

// The state after the entry being edited in `state` was stored.
constexpr EntryState AfterSave(EntryState state) {
    return ControlsOf(state).isNew ? EntryState::NewJustSaved : EntryState::StoredUnchanged;
}
