// Fixture for the string map key check.
void Daemon() { Show("IDS_FIX_DAEMON"); }
