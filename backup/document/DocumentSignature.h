#pragma once

#include <afx.h>

// The 64-byte signature at the start of every job document, catalog and history file:
// "ORVEN FERNCASTLE DOCUMENT FILE 2" padded with blanks, no terminator.

// Takes the signature's length from its text; the start-up calls it once.
void InitDocumentSignatureLength();
UINT GetDocumentSignatureLength();
const char* GetDocumentSignature();
// 2 for a buffer equal to the signature, 0 for anything else.
int CheckDocumentSignature(const void* data, UINT length);

// Reads the signature from the archive into the buffer; the bytes read (0 at the end of the file).
UINT ReadDocumentSignature(CArchive& ar, char (&signature)[64]);
// Reads the signature from the archive; its version as CheckDocumentSignature gives it.
int ReadDocumentSignatureVersion(CArchive& ar);
