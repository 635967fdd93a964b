// The launcher program's one application object.
#include "LauncherApp.h"

CLauncherApp theApp;
