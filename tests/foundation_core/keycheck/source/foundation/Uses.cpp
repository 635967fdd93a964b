// Fixture for the string map key check.
void Uses()
{
    Show("IDS_FIX_USED");
    ShowDay("IDS_FIX_DAY_", 1);
}
