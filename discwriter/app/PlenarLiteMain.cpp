// The one application object of the disc writer.
#include "PlenarApp.h"

CPlenarApp theApp;
