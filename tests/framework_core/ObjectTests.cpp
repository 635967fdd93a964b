// Run-time classes, creation, registration and the exception macros.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CTestBase : public CObject
{
    // The serial form includes dynamic creation and also registers the class by name, which the
    // lookup and archive tests below depend on.
    DECLARE_SERIAL(CTestBase)
public:
    // The value 7 shows that an object made through its run-time class was really constructed.
    int m_nValue = 7;
};
// The schema number 0 becomes part of the stored class reference, so changing it breaks the byte
// image expected further down.
IMPLEMENT_SERIAL(CTestBase, CObject, 0)

class CTestDerived : public CTestBase
{
    // Can be created from its run-time class, but is not serializable itself even though its base
    // is.
    DECLARE_DYNCREATE(CTestDerived)
};
IMPLEMENT_DYNCREATE(CTestDerived, CTestBase)

class CTestDynamic : public CObject
{
    // Type information only: no creation and no registration.
    DECLARE_DYNAMIC(CTestDynamic)
};
IMPLEMENT_DYNAMIC(CTestDynamic, CObject)

}  // namespace

TEST(RuntimeClass, KindOfAndCreation)
{
    CObject* pObject = RUNTIME_CLASS(CTestDerived)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    // IsKindOf follows the chain of base classes, so it accepts CTestBase and CObject but not the
    // unrelated CTestDynamic.
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CTestBase)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CTestDynamic)));
    EXPECT_STREQ(pObject->GetRuntimeClass()->m_lpszClassName, "CTestDerived");
    EXPECT_EQ(static_cast<CTestBase*>(pObject)->m_nValue, 7);
    delete pObject;

    // A class without dynamic creation gives NULL, not an exception.
    EXPECT_EQ(RUNTIME_CLASS(CTestDynamic)->CreateObject(), nullptr);
    // Schema 0 is a valid number; classes that can't be serialized are marked with 0xFFFF instead.
    EXPECT_TRUE(RUNTIME_CLASS(CTestBase)->m_wSchema == 0);
    EXPECT_FALSE(CTestDynamic().IsSerializable());
}

TEST(RuntimeClass, SerialClassesAreRegisteredAtStartUp)
{
    EXPECT_EQ(CRuntimeClass::FromName("CTestBase"), RUNTIME_CLASS(CTestBase));
    EXPECT_EQ(CRuntimeClass::FromName("CMapStringToString"), RUNTIME_CLASS(CMapStringToString));
    // The class exists, but only serial classes enter the list that FromName searches, so the
    // result is NULL.
    EXPECT_EQ(CRuntimeClass::FromName("CTestDynamic"), nullptr);
    CObject* pObject = CRuntimeClass::CreateObject("CTestBase");
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CTestBase)));
    delete pObject;
}

TEST(Exceptions, ThrownAsPointersAndDeleted)
{
    int nCause = -1;
    try {
        AfxThrowArchiveException(CArchiveException::endOfFile, "x");
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        nCause = static_cast<CArchiveException*>(e)->m_cause;
        e->Delete();
    }
    EXPECT_EQ(nCause, CArchiveException::endOfFile);

    // The static memory exception survives Delete and can be thrown again.
    for (int i = 0; i < 2; i++) {
        // The object is shared and has m_bAutoDelete off, so Delete leaves it alone. The second
        // pass would throw a dead object if it did not.
        try {
            AfxThrowMemoryException();
        } catch (CMemoryException* e) {
            EXPECT_FALSE(e->m_bAutoDelete);
            e->Delete();
        }
    }
}

TEST(Exceptions, MacrosCatchByClassAndRethrow)
{
    BOOL bFileCaught = FALSE, bOuterCaught = FALSE;
    TRY {
        TRY {
            CFileException::ThrowOsError(ERROR_FILE_NOT_FOUND, "missing.txt");
        }
        CATCH(CArchiveException, e) {
            // A file exception is not an archive exception, so this handler must be passed over
            // for the next one.
            ADD_FAILURE() << "wrong handler";
        }
        AND_CATCH(CFileException, e) {
            bFileCaught = TRUE;
            EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
            EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
            EXPECT_STREQ(e->m_strFileName, "missing.txt");
            // Passes the same exception on to the outer TRY. The macros delete a caught exception
            // themselves, so neither handler calls Delete.
            THROW_LAST();
        }
        END_CATCH
    }
    CATCH_ALL(e) {
        bOuterCaught = e->IsKindOf(RUNTIME_CLASS(CFileException));
    }
    END_CATCH_ALL
    EXPECT_TRUE(bFileCaught);
    EXPECT_TRUE(bOuterCaught);
}

TEST(Exceptions, OsErrorsMapToCauses)
{
    // The last row is a code with no mapping of its own, which must fall back to generic.
    struct { LONG lError; int nCause; } cases[] = {
        { ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
        { ERROR_PATH_NOT_FOUND, CFileException::badPath },
        { ERROR_ACCESS_DENIED, CFileException::accessDenied },
        { ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
        { ERROR_LOCK_VIOLATION, CFileException::lockViolation },
        { ERROR_DISK_FULL, CFileException::diskFull },
        { ERROR_HANDLE_EOF, CFileException::endOfFile },
        { ERROR_NEGATIVE_SEEK, CFileException::badSeek },
        { 12345, CFileException::generic },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.lError), c.nCause) << c.lError;
}

TEST(RuntimeClass, ClassReferencesCheckNameAndSchema)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Writes the class reference alone, without an object behind it.
        ar.WriteClass(RUNTIME_CLASS(CTestBase));
    }
    // New-class tag, schema, name length, name.
    Bytes bytes = MemFileBytes(file);
    // The numbers are two bytes with the low byte first: 9, 0 is the length of "CTestBase", whose
    // characters follow without a terminator.
    EXPECT_EQ(bytes, B({ 0xFF, 0xFF, 0, 0, 9, 0, 'C', 'T', 'e', 's', 't', 'B', 'a', 's', 'e' }));

    // Each bad image breaks one thing. "other schema" turns the schema into 1, "unknown class"
    // names an unregistered CNo, "not a new class" has a tag without the class bit, and "cut
    // short" ends before the name length.
    struct Case { const char* name; Bytes image; int nCause; } cases[] = {
        { "matching", bytes, CArchiveException::none },
        { "other schema", B({ 0xFF, 0xFF, 1, 0, 9, 0, 'C', 'T', 'e', 's', 't', 'B', 'a', 's', 'e' }), CArchiveException::badSchema },
        { "unknown class", B({ 0xFF, 0xFF, 0, 0, 3, 0, 'C', 'N', 'o' }), CArchiveException::badClass },
        { "not a new class", B({ 0x01, 0x00 }), CArchiveException::badIndex },
        { "cut short", B({ 0xFF, 0xFF, 0, 0 }), CArchiveException::endOfFile },
    };
    for (const Case& c : cases) {
        CMemFile in;
        in.Write(c.image.data(), (UINT)c.image.size());
        in.SeekToBegin();
        // A new archive for each case keeps the classes already seen, and any failure, from
        // carrying over to the next.
        CArchive ar(&in, CArchive::load);
        int nCause = CArchiveException::none;
        CRuntimeClass* pClass = NULL;
        try {
            // On an exception pClass keeps its NULL, so it is compared only when the case expects
            // success.
            pClass = ar.ReadClass(RUNTIME_CLASS(CTestBase));
        } catch (CArchiveException* e) {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(nCause, c.nCause) << c.name;
        if (c.nCause == CArchiveException::none) {
            EXPECT_EQ(pClass, RUNTIME_CLASS(CTestBase));
        }
    }
}
