#pragma once

#include "BaseObject.h"
#include "ScheduleInfoClass.h"

// The record that the daemon hands to the backup application in the 16384-byte shared
// block: the due schedule, and the taken mark, finished mark and result code that the
// backup application writes back. The daemon creates and closes the mapping.
class CDaemonFileMappingClass : public CBaseObject
{
    DECLARE_SERIAL(CDaemonFileMappingClass)
public:
    CDaemonFileMappingClass();
    virtual ~CDaemonFileMappingClass();
    virtual void Serialize(CArchive& ar);

    // Store or load the record at the start of a mapped view of the hand-over block. The
    // bytes used never exceed the block, nor the view's own committed size. Return the
    // number of bytes moved; 0 after any failure (a record larger than the block included).
    UINT WriteToView(void* view);
    UINT ReadFromView(const void* view);

    int m_resultCode;
    BOOL m_taken;
    BOOL m_finished;
    CMapStringToString m_texts;  // placeholders of the failure text; travels empty
    ScheduleInfoClass m_schedule;

private:
    CDaemonFileMappingClass(const CDaemonFileMappingClass&);
    CDaemonFileMappingClass& operator=(const CDaemonFileMappingClass&);
};
