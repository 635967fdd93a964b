/*
 * Recognizes document files by comparing their first bytes with a fixed text. The check demands
 * exactly the signature's length, so a file that ends earlier gives version 0.
 */
#include "DocumentSignature.h"

#include <string.h>

namespace
{
const char kSignature[] = "ORVEN FERNCASTLE DOCUMENT FILE 2                                ";
const int kSignatureVersion = 2;
// The array size less its terminator, the same number strlen finds, so checks already work before
// the start-up call.
UINT g_signatureLength = sizeof(kSignature) - 1;
}

void InitDocumentSignatureLength()
{
    g_signatureLength = (UINT)strlen(kSignature);
}

UINT GetDocumentSignatureLength()
{
    return g_signatureLength;
}

const char* GetDocumentSignature()
{
    return kSignature;
}

int CheckDocumentSignature(const void* data, UINT length)
{
    if (data == NULL || length != g_signatureLength)
        return 0;
    return memcmp(data, kSignature, length) == 0 ? kSignatureVersion : 0;
}

UINT ReadDocumentSignature(CArchive& ar, char (&signature)[64])
{
    UINT length = GetDocumentSignatureLength();
    // Keeps the read within the caller's buffer.
    if (length > sizeof(signature))
        length = sizeof(signature);
    return ar.Read(signature, length);
}

int ReadDocumentSignatureVersion(CArchive& ar)
{
    char signature[64];
    UINT read = ReadDocumentSignature(ar, signature);
    return read == 0 ? 0 : CheckDocumentSignature(signature, read);
}
