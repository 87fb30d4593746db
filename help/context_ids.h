// The help contexts of Keyfolio's windows: the number each window's
// HelpContext() gives, which its Help button and F1 open. keyfolio.ali names
// the page of each context; a new window gets its number here and its page
// there.
#define IDH_MAIN_WINDOW 100
#define IDH_GENERATOR 101
#define IDH_SECURITY 102
#define IDH_CHANGE_PASSWORD 103
#define IDH_FILE_PROTECTION 104
#define IDH_ABOUT 105
#define IDH_IMPORT 106
#define IDH_CONFLICTS 107
#define IDH_CLASSIC_NOTICE 108
#define IDH_FIND 109
