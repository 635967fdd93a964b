// Engine functions that later stages of the stand-in implement (blanking, disc layouts, image
// building and parsing, the file database, texts). Until then each fails cleanly: 0 or null.
#include <windows.h>

#include <string.h>

#include "OvEngine.h"

extern "C" {

int OVAPI OveBlank(int, int) { return 0; }

int OVAPI OvRecGestaltInit(_tagOvRecGestalt* request, int selector)
{
    if (!request)
        return 0;
    memset(request, 0, sizeof(*request));
    request->dwSelector = static_cast<uint32_t>(selector);
    request->dwSize = sizeof(*request);
    request->nHandle = OV_NO_RECORDER;
    return 1;
}

int OVAPI OvRecGestalt(_tagOvRecGestalt*) { return 0; }
int OVAPI OvRecSetSpeedDirect(int, int, int, int) { return 0; }

OvDiscLayout OVAPI DiscMgrNew(void) { return nullptr; }
int OVAPI DiscMgrClose(OvDiscLayout) { return 0; }
int OVAPI DiscMgrFirstIso(void) { return 0; }
OvElement OVAPI DiscMgrAddElement(OvDiscLayout, int) { return nullptr; }
int OVAPI DiscMgrGetDiscHeader(OvDiscLayout, void*) { return 0; }
int OVAPI DiscMgrSetDiscHeader(OvDiscLayout, const void*) { return 0; }
int OVAPI DiscMgrGetElementTrackHdr(OvElement, void*) { return 0; }
int OVAPI DiscMgrSetElementTrackHdr(OvElement, const void*) { return 0; }
int OVAPI DiscMgrSetbCdText(int, int, int) { return 0; }
int OVAPI DiscMgrSetbEnhancedCD(int) { return 0; }
int OVAPI DiscMgrSetAppendMode(int) { return 0; }
int OVAPI DiscMgrStandBy(int, _tagOvWriteOptions*, OvDiscLayout) { return 0; }
int OVAPI DiscMgrRecord(int, _tagOvWriteOptions*, OvDiscLayout) { return 0; }
int OVAPI DiscMgrStandDown(int, _tagOvWriteOptions*, OvDiscLayout) { return 0; }
int OVAPI DiscMgrCueSheetGetSize(void) { return 0; }
int OVAPI DiscMgrCueSheetSave(void*) { return 0; }
int OVAPI DiscMgrCueSheetRestore(const void*) { return 0; }
int OVAPI DiscMgrRmIsoImg(void) { return 0; }
int OVAPI DiscMgrRmCdTextImg(void) { return 0; }

int OVAPI Iso9660GetElement(OvElement, void*) { return 0; }
int OVAPI Iso9660SetElement(OvElement, const void*) { return 0; }
int OVAPI Iso9660GetHeader(OvElement, void*) { return 0; }
int OVAPI Iso9660SetHeader(OvElement, const void*) { return 0; }

int OVAPI Iso9660GetParseTreeFn(OvEngineCallBack* saved)
{
    if (saved)
        *saved = nullptr;
    return 0;
}

int OVAPI Iso9660SetParseTreeFn(OvEngineCallBack) { return 0; }
int OVAPI Iso9660SetonTheFly(int) { return 0; }
int OVAPI IsoCheckDirName(const char*) { return 0; }
int OVAPI IsoCheckFileName(const char*) { return 0; }
int OVAPI IsoCheckName95NT4(const char*, int) { return 0; }
int OVAPI IsoGetExtention(int) { return 0; }
int OVAPI IsoSetExtention(int, int) { return 0; }
int OVAPI IsoSetSpecial(int, int) { return 0; }
int OVAPI IsofAddFileBlocks(int) { return 0; }
int OVAPI IsofAddPathTblSize(int) { return 0; }
int OVAPI IsofAddPathTblSizePD(int) { return 0; }
int OVAPI IsofGetFileBlocks(void) { return 0; }
int OVAPI IsofGetPVDParam(int, int, uint32_t*, uint32_t*, uint32_t*, char*) { return 0; }
int OVAPI IsofGetSVDParam(int, int, uint32_t*, uint32_t*, uint32_t*, char*) { return 0; }
int OVAPI IsofSrcAddPath(const char*, uint32_t) { return 0; }
int OVAPI IsofTreeGetBadTree(void) { return 0; }
int OVAPI IsofVolumeGetOrigin(void) { return 0; }
int OVAPI BadFileName(int, const char*) { return 0; }
int OVAPI BadDirName(int, const char*) { return 0; }

void* OVAPI Udf102AddElement(void*, void*, const char*, const char*, void*, uint32_t) { return nullptr; }
void* OVAPI Udf102GetFileList(void) { return nullptr; }

int OVAPI Udf102GetParseTreeFn(OvEngineCallBack* saved)
{
    if (saved)
        *saved = nullptr;
    return 0;
}

int OVAPI Udf102SetParseTreeFn(OvEngineCallBack) { return 0; }
int OVAPI Udf102ParseExecEx(int, int, int, void*, void*, int) { return 0; }
int OVAPI Udf102SetDummyLeadOut(int) { return 0; }

int OVAPI utlUdfNameToSystem(const uint8_t*, int, char* buffer, int bufferLength)
{
    if (buffer && bufferLength > 0)
        buffer[0] = 0;
    return 0;
}

int OVAPI DBDirAdd(int, const char*, int, const char*) { return 0; }
int OVAPI DBDirGetCount(void) { return 0; }
int OVAPI DBDirSetInfo(int, uint32_t, uint32_t) { return 0; }
int OVAPI DBDirSetOwner(int, uint32_t, uint32_t) { return 0; }
int OVAPI DBFileAdd(int, const char*, uint32_t, uint32_t, uint32_t, uint32_t, const char*) { return 0; }
int OVAPI DBFileCreate(int) { return 0; }
int OVAPI DBFileSave(int) { return 0; }
int OVAPI DBFileSetOwner(int, int, uint32_t, uint32_t) { return 0; }

int OVAPI LibConvertFindDataToStat(const void*, void*) { return 0; }
int OVAPI LibGarbageMem(void) { return 0; }
int OVAPI LibInvalid(void*, int) { return 0; }

int OVAPI LibMbSlen(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    for (const char* p = text; *p; p = CharNextA(p))
        ++count;
    return count;
}

int OVAPI LibStrlen(const char* text) { return text ? static_cast<int>(strlen(text)) : 0; }

char* OVAPI StringDbGet(uint32_t, uint32_t, int) { return nullptr; }
int OVAPI StringDbFree(char* text) { return text ? 1 : 0; }
int OVAPI ReportPrint(const char*) { return 0; }
int OVAPI ReportRegisterCallBack(OvEngineCallBack) { return 0; }
int OVAPI Query(int, uint32_t, uint32_t, int) { return 0; }

} // extern "C"
