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
