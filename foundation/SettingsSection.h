#pragma once

// The profile section of the backup application's settings and preferences.
inline constexpr char kSettingsSection[] = "Settings";

// The preference of how many threads a job converts files on: 1 to 64, or 0 for one thread for
// each processor the process may run on. CPreferenceSettings owns it with the other preferences.
inline constexpr char kThreadCountEntry[] = "PreferenceThreadCount";
