/*
 * Sets up two virtual recorders on disk for a test and clears them away afterwards. The
 * constructor writes the media folders and VirtualRecorders.ini beside OVENGINE.dll, then restarts
 * the engine and keeps the first recorder's handle in m_nRecorder. The destructor stops the
 * engine, removes the files and starts it again without them. The files lie at fixed places, so
 * two benches alive at once would overwrite each other's settings.
 */
#include "ToolsBench.h"

#include <gtest/gtest.h>

#include "OvEngine.h"

ToolsBench::ToolsBench(bool bImageRecorder) : m_nRecorder(OV_NO_RECORDER)
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(GetModuleHandleA("OVENGINE.dll"), szPath, MAX_PATH);
    m_engineFolder = szPath;
    // Keeps the trailing backslash, so "C:\x\OVENGINE.dll" becomes "C:\x\" and names can be
    // appended directly.
    m_engineFolder.erase(m_engineFolder.rfind('\\') + 1);
    CreateDirectoryA((m_engineFolder + "media").c_str(), NULL);
    CreateDirectoryA(CdFolder().c_str(), NULL);
    CreateDirectoryA((m_engineFolder + "media\\dvd").c_str(), NULL);
    EmptyCdTray();
    WriteFileBytes(m_engineFolder + "media\\dvd\\Medium.ini", "[Medium]\r\nTray=Closed\r\nLoaded=0\r\n");
    WriteFileBytes(m_engineFolder + "VirtualRecorders.ini",
              "[Recorders]\r\nCount=2\r\n"
              "[Recorder1]\r\nId=17\r\nVendor=KELTO\r\nProduct=VIRTUAL CDRW\r\nRevision=1.00\r\n"
              "DriveLetter=r\r\nHostAdapter=0\r\nTarget=0\r\nMedia=CD-R, CD-RW\r\nMaxReadSpeed=32\r\n"
              "CD-R Speeds=4, 8, 16\r\nCD-RW Speeds=4, 10\r\nMediumFolder=media\\cd\r\n"
              "[Recorder2]\r\nId=18\r\nVendor=ORVEN\r\nProduct=VIRTUAL DVD\r\nRevision=2.10\r\n"
              "HostAdapter=1\r\nTarget=2\r\nMedia=CD-R, DVD-R, DVD+RW, DVD+R DL\r\n"
              "DVD-R Speeds=4, 8\r\nMediumFolder=media\\dvd\r\n" +
                  std::string(bImageRecorder ? "ImageRecorder=1\r\n" : ""));
    // The engine may still be running, since an earlier bench's destructor leaves it started.
    OveEnd();
    EXPECT_EQ(0, OveInit());
    int nCount = 0;
    _tagOVERECORDERINFO records[OV_MAX_RECORDERS];
    EXPECT_NE(0, OveSearchRecorder(&nCount, records, 0, 0));
    EXPECT_EQ(2, nCount);
    m_nRecorder = OveSelectRecorder(&records[0]);
    EXPECT_NE(OV_NO_RECORDER, m_nRecorder);
}

ToolsBench::~ToolsBench()
{
    OveEnd();
    DeleteFileA((m_engineFolder + "VirtualRecorders.ini").c_str());
    RemoveTree(CdFolder());
    RemoveTree(m_engineFolder + "media\\dvd");
    // RemoveDirectoryA takes only an empty folder, so both media folders have to go first.
    RemoveDirectoryA((m_engineFolder + "media").c_str());
    OveInit();
}

void ToolsBench::LoadCdMedium(const std::string& medium)
{
    WriteFileBytes(CdFolder() + "\\Medium.ini", "[Medium]\r\nTray=Closed\r\nLoaded=1\r\n" + medium);
}

void ToolsBench::EmptyCdTray()
{
    WriteFileBytes(CdFolder() + "\\Medium.ini", "[Medium]\r\nTray=Closed\r\nLoaded=0\r\n");
}

std::string ToolsBench::TempFile(const char* name) const
{
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    return std::string(szTemp) + name;
}

