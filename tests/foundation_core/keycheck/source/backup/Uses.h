// Fixture for the string map key check.
#define FIX_TITLE "IDS_FIX_TITLE"
