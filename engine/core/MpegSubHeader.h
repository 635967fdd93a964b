// The sub-headers of a Video CD's MPEG sectors, which the sector pipeline formats.
#pragma once

#include <stdint.h>

// The sub-header (file, channel, submode, coding) of an MPEG track's sector by the pack it
// holds: video, audio or empty; the track's last sector ends the record and the file.
void MpegSubHeader(const uint8_t* pack, bool last, uint8_t* subHeader);
