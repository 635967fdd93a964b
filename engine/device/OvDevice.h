// Device layer of the stand-in engine: the virtual recorders that OVDEVICE.dll keeps.
// OVENGINE.dll starts and stops the layer and lists and opens recorders through these calls.
#pragma once

#include "OvEngine.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the recorder configuration; returns the engine start status to report (0 success).
int OVAPI OvdStartup(void);
// Closes every recorder and forgets the configuration.
int OVAPI OvdShutdown(void);
// The interface version the configured engine offers (900 unless configured otherwise).
int OVAPI OvdGetInterfaceVersion(void);
// Copies up to maxCount recorder records; nonzero on success.
int OVAPI OvdGetRecorders(int* count, _tagOVERECORDERINFO* records, int maxCount);
// Opens the recorder a record names; the recorder handle or -1.
int OVAPI OvdOpenRecorder(const _tagOVERECORDERINFO* record);
// Closes a handle; nonzero when it was open.
int OVAPI OvdCloseRecorder(int handle);

#ifdef __cplusplus
}
#endif
