// The two places where the database touches the user interface, declared here
// so that the database needs no window of its own. The Windows side implements
// them over a message box and the description combo box.
#pragma once

// The message the database shows when it refuses a description that is
// already held: "An entry with this description already exists.  Please
// modify the description."
inline constexpr unsigned kMsgDuplicateDescription = 105;

// Shows one of the program's messages, given by its string number, with the
// warning icon and an OK button, and returns when the user has closed it.
class CMessageSink {
  public:
    virtual ~CMessageSink() = default;
    virtual void ShowMessage(unsigned stringId) = 0;
};

// The list of descriptions the main window shows. The database empties it and
// adds one text per entry; the list keeps its own order.
class CDescriptionList {
  public:
    virtual ~CDescriptionList() = default;
    virtual void ResetContent() = 0;
    // `text` is zero-terminated and only valid during the call.
    virtual void AddString(const char* text) = 0;
};
