#include "MarlowenApp.h"

// The program's one application object.
CMarlowenApp theApp;
