#pragma once

#include <afx.h>
#include <afxtempl.h>

// One write speed: whole multiple, tenths of a multiple, and the speed rows that offer it.
class SpeedClass
{
public:
    SpeedClass() : m_nSpeed(0), m_nTenths(0), m_dwMediaRows(0) {}
    SpeedClass(int speed, int tenths, DWORD mediaRows)
        : m_nSpeed(speed), m_nTenths(tenths), m_dwMediaRows(mediaRows) {}

    BOOL TestCapabilityBit(int n) const
    {
        return n >= 0 && n < 32 && (m_dwMediaRows & (1u << n)) != 0;
    }

    int m_nSpeed;
    int m_nTenths;
    DWORD m_dwMediaRows;
};

typedef CArray<SpeedClass, SpeedClass&> SpeedArray;

// Speeds in settings are tenths; this value stands for the maximum speed.
const int kMaximumSpeedTenths = 655350;
