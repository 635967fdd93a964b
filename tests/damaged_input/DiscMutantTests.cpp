// Damaged disc images: sessions the engine's virtual recorders wrote (plain ISO 9660, Joliet, UDF)
// are damaged in their descriptors, path tables and directories, and read with the backup
// application's disc readers.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>

#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DiscImageFile.h"
#include "DiscProgram.h"
#include "DiscReadMedium.h"
#include "IsoParseClass.h"
#include "Mutants.h"
#include "OvEngineClass.h"
#include "UdfParseClass.h"

namespace
{
const int kDiscMutants = 150;
// A UDF session spans more sectors, each mutant costs more.
const int kUdfMutants = 100;
const DWORD kDiscBudgetMs = 3000;
// The descriptors, tables and directories of a small ISO 9660 session lie in its first sectors;
// those of a UDF session up to the last descriptor tag.
const size_t kSector = 2048;
const size_t kIsoMetadataBytes = 64 * kSector;

size_t UdfMetadataBytes(const std::string& image)
{
    size_t end = 20 * kSector;
    for (uint16_t id : {1, 2, 5, 6, 7, 8, 256, 257, 261, 266})
    {
        for (size_t at : FindTags(image, id))
            end = at + kSector > end ? at + kSector : end;
    }
    return end;
}

class DiscMutants : public RecorderPairTest
{
protected:
    void SetUp() override
    {
        RecorderPairTest::SetUp();
        std::string folder = EngineFolder::Get().Folder();
        OvEngineClass::Install(new OvEngineClass(LoadLibraryA((folder + "\\OVDEVICE.dll").c_str()),
                                                 LoadLibraryA((folder + "\\OVENGINE.dll").c_str())));
    }
    void TearDown() override
    {
        OvEngineClass::Install(NULL);
        RecorderPairTest::TearDown();
    }

    // A session with folders, a long name and an empty file.
    bool Record(int handle, const SessionRequest& request)
    {
        const std::string a = MakeSourceFile(m_sources, "a.bin", 5000, 1);
        const std::string b = MakeSourceFile(m_sources, "b.bin", 0, 2);
        TreeNode root;
        TreeNode& folder = root.AddFolder("Backup Data");
        folder.AddFile("Catalog Of Files.fcb", a, 5000);
        folder.AddFolder("Deeper Folder").AddFile("empty file.txt", b, 0);
        root.AddFile("readme.txt", a, 5000);
        return RecordSession(handle, root, request);
    }

    // Mutants of the image's first sectors, each read by the reader; the rest of the image stays.
    void Run(const char* format, const std::string& folder, int handle, bool udf, unsigned seedValue)
    {
        const std::string good = Image(folder);
        ASSERT_FALSE(good.empty());
        const size_t metadata = udf ? UdfMetadataBytes(good) : kIsoMetadataBytes;
        const size_t head = good.size() < metadata ? good.size() : metadata;
        const Bytes seed(good.begin(), good.begin() + head);
        auto read = [&](const Bytes& bytes) {
            std::string image(bytes.begin(), bytes.end());
            // A cut image ends there; otherwise the data sectors follow.
            const bool cut = bytes.size() < head && std::equal(bytes.begin(), bytes.end(), seed.begin());
            if (!cut)
                image.append(good, head, std::string::npos);
            SetImage(folder, image);
            DiscDirectoryClass* top = CreateDiscTree();
            BOOL parsed;
            {
                DiscReadMedium medium(handle);
                if (udf)
                {
                    UdfParseClass reader(&medium, NULL);
                    parsed = reader.Parse(1, top, -1);
                }
                else
                {
                    IsoParseClass reader(&medium, NULL);
                    parsed = reader.Parse(1, top, -1);
                }
            }
            DeleteDiscTree(top);
            return parsed != FALSE;
        };
        ASSERT_TRUE(read(seed)) << format;
        RunMutants(format, MakeMutants(seed, udf ? kUdfMutants : kDiscMutants, seedValue, false), kDiscBudgetMs,
                   32 * 1024 * 1024 + 64 * good.size(), read);
        SetImage(folder, good);
    }
};
}

namespace
{
// The bytes of a name as the session stores it: upper-case ASCII (a primary ISO 9660 name), as it
// is (a UDF name of 8-bit characters) and UTF-16 big-endian (Joliet).
std::vector<std::string> StoredForms(const std::string& name)
{
    std::string upper = name, wide;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    for (char c : name)
    {
        wide += '\0';
        wide += c;
    }
    return {upper, name, wide};
}

// The CRC of a UDF descriptor's body (polynomial x^16 + x^12 + x^5 + 1, initial value 0).
uint16_t DescriptorCrc(const unsigned char* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= (uint16_t)(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

// After a change at the offset: the CRC and checksum of the file identifier descriptor that holds it.
void FixIdentifierDescriptor(std::string& image, size_t changed)
{
    const unsigned char* d = reinterpret_cast<const unsigned char*>(image.data());
    for (size_t at = changed & ~(size_t)3; at + 2048 > changed && at >= 4; at -= 4)
    {
        if ((d[at] | (d[at + 1] << 8)) != 257)
            continue;
        const size_t crcLength = d[at + 10] | (d[at + 11] << 8);
        if (at + 16 + crcLength <= changed || at + 16 + crcLength > image.size())
            continue;
        const uint16_t crc = DescriptorCrc(d + at + 16, crcLength);
        image[at + 8] = (char)(crc & 0xFF);
        image[at + 9] = (char)(crc >> 8);
        FixTagChecksum(image, at);
        return;
    }
}

// The image with every stored form of a name replaced by the same form of another of its length.
std::string Renamed(std::string image, const std::string& from, const std::string& to, bool udf)
{
    const std::vector<std::string> forms = StoredForms(from), replaced = StoredForms(to);
    for (size_t f = 0; f < forms.size(); ++f)
    {
        for (size_t at = image.find(forms[f]); at != std::string::npos; at = image.find(forms[f], at + 1))
        {
            image.replace(at, forms[f].size(), replaced[f]);
            if (udf)
                FixIdentifierDescriptor(image, at);
        }
    }
    return image;
}
}

// Names in a session that cannot stand for one item (a control character, a separator, a device
// name) leave the item out of the disc's tree; the other items stay.
TEST_F(DiscMutants, NamesThatCannotStandForOneItemAreLeftOutOfTheTree)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    SessionRequest joliet;
    joliet.label = "NAMES";
    ASSERT_TRUE(Record(m_cd, joliet));
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    SessionRequest udf;
    udf.udf = true;
    udf.label = "NAMES";
    ASSERT_TRUE(Record(m_dvd, udf));
    struct Case
    {
        const char* name;   // in place of "readme.txt"
        bool kept;
    };
    const Case cases[] = {
        {"readme.txt", true},      {"read\x01" "e.txt", false}, {"read\x1F" "e.txt", false},
        {"read\x7F" "e.txt", false}, {"read/e.txt", false},      {"read\\e.txt", false},
        {"nul.tx.txt", false},     {"com1.a.txt", false},      {"aux.tx.txt", false},
        {"con1.a.txt", true},      {"console.tx", true},
        // Names Windows reads otherwise: a stream, wildcards and other reserved characters, a
        // trailing dot or space.
        {"read:e.txt", false},     {"read*e.txt", false},      {"read?e.txt", false},
        {"read|e.txt", false},     {"read<e.txt", false},      {"read>e.txt", false},
        {"read\"e.txt", false},    {"readme.tx ", false},      {"readme.tx.", false},
    };
    struct Session
    {
        const char* kind;
        std::string folder;
        int handle;
        bool udf;
    };
    const Session sessions[] = {{"Joliet", m_cdFolder, m_cd, false}, {"UDF", m_dvdFolder, m_dvd, true}};
    for (const Session& session : sessions)
    {
        const std::string good = Image(session.folder);
        for (const Case& c : cases)
        {
            SetImage(session.folder, Renamed(good, "readme.txt", c.name, session.udf));
            DiscDirectoryClass* top = CreateDiscTree();
            BOOL parsed;
            CStringArray leftOut;
            {
                DiscReadMedium medium(session.handle);
                if (session.udf)
                {
                    UdfParseClass reader(&medium, NULL);
                    parsed = reader.Parse(1, top, -1);
                }
                else
                {
                    IsoParseClass reader(&medium, NULL);
                    parsed = reader.Parse(1, top, -1);
                }
                leftOut.Copy(medium.m_leftOutNames);
            }
            // A name left out is named for the job's log, control characters shown as '?'.
            std::string shown = c.name;
            for (char& ch : shown)
                ch = ((unsigned char)ch < 32 || ch == 127) ? '?' : ch;
            const bool named = leftOut.GetSize() == 1 && std::string(leftOut[0]) == shown;
            if (strpbrk(c.name, "\\/") == NULL)
            {
                EXPECT_EQ(!c.kept, named) << session.kind << ", " << c.name << ": "
                                          << (leftOut.GetSize() > 0 ? (LPCTSTR)leftOut[0] : "");
            }
            DiscDirectoryClass* root = GetDiscTreeRoot(top);
            EXPECT_TRUE(parsed) << session.kind << ", " << c.name;
            if (parsed && root != NULL)
            {
                EXPECT_EQ(c.kept, root->FindChild(c.name) != NULL) << session.kind << ", " << c.name;
                DiscDirectoryClass* data = root->FindChild("Backup Data");
                EXPECT_TRUE(data != NULL && data->FindChild("Catalog Of Files.fcb") != NULL)
                    << session.kind << ", " << c.name;
                for (int i = 0; i < root->GetChildCount(); ++i)
                {
                    const CString name = *root->GetChild(i)->m_pName;
                    EXPECT_TRUE(name == "Backup Data" || name == c.name) << session.kind << ": " << (LPCTSTR)name;
                }
            }
            DeleteDiscTree(top);
        }
        SetImage(session.folder, good);
    }
}

TEST_F(DiscMutants, PlainIsoSession)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    SessionRequest plain;
    plain.joliet = false;
    plain.label = "PLAIN";
    ASSERT_TRUE(Record(m_cd, plain));
    Run("ISO 9660 session", m_cdFolder, m_cd, false, 21);
}

TEST_F(DiscMutants, JolietSession)
{
    ASSERT_TRUE(Medium(m_cdFolder, "insert CD-R"));
    SessionRequest joliet;
    joliet.label = "JOLIET";
    ASSERT_TRUE(Record(m_cd, joliet));
    Run("Joliet session", m_cdFolder, m_cd, false, 22);
}

TEST_F(DiscMutants, UdfSession)
{
    ASSERT_TRUE(Medium(m_dvdFolder, "insert DVD+R"));
    SessionRequest udf;
    udf.udf = true;
    udf.label = "UDFDATA";
    ASSERT_TRUE(Record(m_dvd, udf));
    Run("UDF session", m_dvdFolder, m_dvd, true, 23);
}
