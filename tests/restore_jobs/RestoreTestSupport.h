#pragma once
#include <afx.h>
#include <string>
#include <vector>
#include "DateInfoClass.h"

class CFileInfoClass;
class CObjectInfoClass;

// A fresh folder under the system temp folder, removed with everything in it at the end.
class ScratchFolder
{
public:
    explicit ScratchFolder(const char* stem);
    ~ScratchFolder();
    CString Path(const char* relative = NULL) const;

private:
    CString m_path;
};

std::vector<unsigned char> MakeBytes(size_t size, unsigned seed);
bool WriteBytes(const CString& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const CString& path);
DateInfoClass MakeDate(int year, int month, int day, int hour, int minute, int second);

// Builds the volume files of one backup the way the backup worker lays them out: each file is
// encoded through the compression and encryption kinds and appended to the current volume;
// a volume that reaches volumeSize is closed and the rest of the file goes on in the next one.
class VolumeWriter
{
public:
    VolumeWriter(const CString& backupFolder, int serialNumber, const DateInfoClass& backupDate, size_t volumeSize,
                 const std::string& key);
    ~VolumeWriter();

    // Fills the record's kinds, decode information and data blocks; FALSE on a converter failure.
    bool AddFile(CFileInfoClass& record, const std::vector<unsigned char>& data, int compressionKind,
                 int encryptionKind);
    void Finish();
    CString VolumePath(int number) const;

private:
    void Append(CFileInfoClass& record, const unsigned char* data, size_t size);

    CString m_folder;
    int m_serial;
    DateInfoClass m_date;
    size_t m_volumeSize;
    std::string m_key;
    int m_number;
    std::vector<unsigned char> m_current;
};

CObjectInfoClass* MakeFileObject(const char* name, CFileInfoClass** record);
CObjectInfoClass* MakeFolderObject(const char* name, BOOL root);
void AddChild(CObjectInfoClass* folder, CObjectInfoClass* child);
