// JPEG pictures for the thumbnail worker: decoded through libjpeg from a CFile into a bottom-up
// 24-bit DIB section. libjpeg's errors leave its C code through a jump back to the decoder's
// entry, and from there as the framework's user exception.
#include "ThumbnailDib.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace
{
const UINT kSourceBufferSize = 65535;
const UINT kScanBlockSize = 65536;
// Bounds on libjpeg's own working memory (whole-image buffers of progressive pictures) and on
// the number of scans, so that a damaged or hostile picture can neither exhaust memory nor keep
// the worker busy without end.
const long kMaxDecoderMemory = 128L * 1024 * 1024;
const int kMaxScans = 1000;
// What a file can hold: with Huffman coding every 8 x 8 block of a component's first scan takes at
// least one bit, so n bytes carry at most 512 n pixels. A header that claims more is not decoded
// (the decoder would fill the missing part itself, at the cost of the whole picture); small
// pictures pass below the floor whatever their coding.
const ULONGLONG kMaxPixelsPerByte = 512;
const ULONGLONG kPixelFloor = 1024 * 1024;

struct JpegErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    char szMessage[200];
};

struct JpegFileSource
{
    jpeg_source_mgr pub;
    BYTE* pBuffer;
    CFile* pFile;
    ULONGLONG nBytes;   // from the picture's start to the end of the file
};

struct JpegScanLimit
{
    jpeg_progress_mgr pub;
};

void JpegOutputMessage(j_common_ptr cinfo)
{
    JpegErrorManager* pErr = (JpegErrorManager*)cinfo->err;
    char szBuffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, szBuffer);
    lstrcpynA(pErr->szMessage, szBuffer, sizeof(pErr->szMessage));
}

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(((JpegErrorManager*)cinfo->err)->jump, 1);
}

void JpegCheckScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && ((j_decompress_ptr)cinfo)->input_scan_number > kMaxScans)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, kMaxScans);
}

void JpegInitSource(j_decompress_ptr cinfo)
{
    cinfo->src->next_input_byte = NULL;
    cinfo->src->bytes_in_buffer = 0;
}

// A file that ends early ends like a complete one: with an end-of-image marker.
boolean JpegFillInputBuffer(j_decompress_ptr cinfo)
{
    JpegFileSource* pSource = (JpegFileSource*)cinfo->src;
    UINT nRead = 0;
    BOOL bFailed = FALSE;
    try {
        nRead = pSource->pFile->Read(pSource->pBuffer, kSourceBufferSize);
    } catch (CException* e) {
        e->Delete();
        bFailed = TRUE;
    }
    if (bFailed)
        ERREXIT(cinfo, JERR_FILE_READ);
    if (nRead == 0) {
        pSource->pBuffer[0] = 0xFF;
        pSource->pBuffer[1] = JPEG_EOI;
        nRead = 2;
    }
    pSource->pub.next_input_byte = pSource->pBuffer;
    pSource->pub.bytes_in_buffer = nRead;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long nBytes)
{
    if (nBytes <= 0)
        return;
    jpeg_source_mgr* pSource = cinfo->src;
    while (nBytes > (long)pSource->bytes_in_buffer) {
        nBytes -= (long)pSource->bytes_in_buffer;
        (*pSource->fill_input_buffer)(cinfo);
    }
    pSource->next_input_byte += nBytes;
    pSource->bytes_in_buffer -= nBytes;
}

void JpegTermSource(j_decompress_ptr)
{
}

// Decoded line n (from 1) goes to row height - n of the bottom-up DIB, as B, G, R.
void CopyJpegScanlinesToDib(j_decompress_ptr cinfo, CThumbnailDib& target)
{
    int nWidth = (int)cinfo->output_width;
    int nHeight = (int)cinfo->output_height;
    int nStride = ((nWidth * 24 + 31) / 32) * 4;
    JSAMPARRAY pRow = (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                                  (JDIMENSION)nWidth * cinfo->output_components, 1);
    BOOL bGray = cinfo->out_color_space == JCS_GRAYSCALE || cinfo->quantize_colors;
    BYTE* pBits = target.GetBits();
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, pRow, 1) != 1)
            break;
        BYTE* pOut = pBits + (size_t)(nHeight - (int)cinfo->output_scanline) * nStride;
        const JSAMPLE* pIn = pRow[0];
        if (bGray) {
            for (int x = 0; x < nWidth; ++x, pOut += 3)
                pOut[0] = pOut[1] = pOut[2] = pIn[x];
        } else {
            for (int x = 0; x < nWidth; ++x, pOut += 3, pIn += 3) {
                pOut[0] = pIn[2];
                pOut[1] = pIn[1];
                pOut[2] = pIn[0];
            }
        }
    }
}

// Puts the file right after the image's end-of-image marker, whatever libjpeg read ahead: the
// marker is looked for where the decoder stopped reading (the file position less what it left
// unread), else from the start.
void SeekPastJpegEnd(CFile& file, ULONGLONG nStart, size_t nUnread)
{
    ULONGLONG nPos = file.GetPosition();
    if (nUnread <= nPos - nStart)
        nPos -= nUnread;
    if (nPos >= nStart + 2) {
        BYTE tail[2] = {0, 0};
        file.Seek((LONGLONG)nPos - 2, CFile::begin);
        if (file.Read(tail, 2) == 2 && tail[0] == 0xFF && tail[1] == JPEG_EOI) {
            file.Seek((LONGLONG)nPos, CFile::begin);
            return;
        }
    }
    file.Seek((LONGLONG)nStart, CFile::begin);
    BYTE* pBlock = (BYTE*)malloc(kScanBlockSize);
    if (pBlock == NULL)
        AfxThrowUserException();
    ULONGLONG nBlockStart = nStart;
    BOOL bLastFF = FALSE;
    for (;;) {
        UINT nRead = 0;
        try {
            nRead = file.Read(pBlock, kScanBlockSize);
        } catch (CException*) {
            free(pBlock);
            throw;
        }
        if (nRead == 0)
            break;
        for (UINT i = 0; i < nRead; ++i) {
            if (bLastFF && pBlock[i] == JPEG_EOI) {
                free(pBlock);
                file.Seek((LONGLONG)(nBlockStart + i + 1), CFile::begin);
                return;
            }
            bLastFF = pBlock[i] == 0xFF;
        }
        nBlockStart += nRead;
    }
    free(pBlock);
}

// The part that runs under libjpeg's jump: nothing here has a destructor. FALSE when libjpeg
// gave up or the picture is beyond the bounds.
BOOL DecodeJpeg(jpeg_decompress_struct* pInfo, JpegErrorManager* pErr, JpegFileSource* pSource,
                JpegScanLimit* pLimit, CThumbnailDib* pTarget)
{
    if (setjmp(pErr->jump) != 0)
        return FALSE;
    jpeg_create_decompress(pInfo);
    pInfo->mem->max_memory_to_use = kMaxDecoderMemory;
    pInfo->src = &pSource->pub;
    pLimit->pub.progress_monitor = JpegCheckScans;
    pInfo->progress = &pLimit->pub;
    jpeg_read_header(pInfo, TRUE);
    const ULONGLONG nPixels = (ULONGLONG)pInfo->image_width * pInfo->image_height;
    if (pInfo->image_width > (JDIMENSION)kMaxPictureSide || pInfo->image_height > (JDIMENSION)kMaxPictureSide ||
        nPixels * 3 > kMaxPictureBytes || nPixels > std::max(kPixelFloor, pSource->nBytes * kMaxPixelsPerByte))
        ERREXIT1(pInfo, JERR_IMAGE_TOO_BIG, (unsigned)kMaxPictureSide);
    jpeg_start_decompress(pInfo);
    // Four-channel (CMYK) output has no place in the three-byte rows.
    if (pInfo->output_components != 1 && pInfo->output_components != 3)
        ERREXIT1(pInfo, JERR_CONVERSION_NOTIMPL, pInfo->output_components);
    if (!pTarget->CreateEmpty((int)pInfo->output_width, (int)pInfo->output_height, 24, NULL, 0))
        ERREXIT1(pInfo, JERR_OUT_OF_MEMORY, 0);
    CopyJpegScanlinesToDib(pInfo, *pTarget);
    jpeg_finish_decompress(pInfo);
    return TRUE;
}
}

void LoadJpegFile(CThumbnailDib& target, CFile& file)
{
    ULONGLONG nStart = file.GetPosition();
    jpeg_decompress_struct info;
    memset(&info, 0, sizeof(info));
    JpegErrorManager err;
    memset(&err, 0, sizeof(err));
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    JpegFileSource source;
    memset(&source, 0, sizeof(source));
    source.pub.init_source = JpegInitSource;
    source.pub.fill_input_buffer = JpegFillInputBuffer;
    source.pub.skip_input_data = JpegSkipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = JpegTermSource;
    source.pFile = &file;
    const ULONGLONG nLength = file.GetLength();
    source.nBytes = nLength > nStart ? nLength - nStart : 0;
    source.pBuffer = (BYTE*)malloc(kSourceBufferSize);
    if (source.pBuffer == NULL)
        AfxThrowUserException();
    JpegScanLimit limit;
    memset(&limit, 0, sizeof(limit));
    BOOL bDecoded = DecodeJpeg(&info, &err, &source, &limit, &target);
    size_t nUnread = source.pub.bytes_in_buffer;
    jpeg_destroy_decompress(&info);
    if (bDecoded) {
        try {
            SeekPastJpegEnd(file, nStart, nUnread);
        } catch (CException* e) {
            e->Delete();
            bDecoded = FALSE;
        }
    }
    free(source.pBuffer);
    if (!bDecoded) {
        target.Free();
        try {
            file.Seek((LONGLONG)nStart, CFile::begin);
        } catch (CException* e) {
            e->Delete();
        }
        AfxThrowUserException();
    }
}

BOOL CThumbnailDib::LoadJpeg(LPCTSTR pszPath)
{
    Free();
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    BOOL bLoaded = TRUE;
    try {
        LoadJpegFile(*this, file);
    } catch (CException* e) {
        e->Delete();
        bLoaded = FALSE;
    }
    file.Abort();
    return bLoaded;
}
