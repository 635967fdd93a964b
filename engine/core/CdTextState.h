// The CD-TEXT choice of the next recording (CdText.cpp).
#pragma once

struct CdTextChoice {
    bool on = true;
    int control = 1;    // 8: no double-byte block, 16: no single-byte block
};

CdTextChoice CurrentCdTextChoice();
