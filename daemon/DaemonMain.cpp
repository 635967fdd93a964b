#include "DaemonApp.h"

// The program's one application object.
CDaemonApp theApp;
