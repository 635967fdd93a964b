/*
 * Implements lifetime handling for the objects that threads pass to each other as messages. The
 * base class stamps the creating thread's id and counts live objects, and derived destructors free
 * the data the message owns.
 */
#include "ThreadMessageClasses.h"

#include <atomic>

namespace
{
// Atomic because an object may be created on one thread and deleted on another.
std::atomic<LONG> s_liveObjects{0};
}

ThreadMessageBaseClass::ThreadMessageBaseClass()
    : m_senderThreadId(::GetCurrentThreadId()), m_answerWanted(TRUE)
{
    ++s_liveObjects;
}

ThreadMessageBaseClass::~ThreadMessageBaseClass()
{
    --s_liveObjects;
}

LONG ThreadMessageBaseClass::GetLiveObjectCount()
{
    return s_liveObjects.load();
}

ShowMainAlertParamClass::ShowMainAlertParamClass(const char* key, UINT type, UINT helpId)
    : m_key(key), m_placeholders(NULL), m_placeholder(NULL), m_value(NULL), m_type(type), m_helpId(helpId)
{
}

ShowMainAlertParamClass::~ShowMainAlertParamClass()
{
    delete m_placeholders;
    delete m_placeholder;
    delete m_value;
}

SetStatusMessageParamClass::SetStatusMessageParamClass()
    : m_messageCommand(-1),
      m_whoCommand(-1),
      m_whatCommand(-1),
      m_whereCommand(-1),
      m_unused1(-1),
      m_unused2(-1),
      m_bar1Upper(-1),
      m_bar1Lower(-1),
      m_bar1Position(-1),
      m_bar2Upper(-1),
      m_bar2Lower(-1),
      m_bar2Position(-1),
      m_placeholders(10)
{
}

ShowRestoreBrowseRestoreFileParamClass::~ShowRestoreBrowseRestoreFileParamClass()
{
    DeleteRestoreList();
}

void ShowRestoreBrowseRestoreFileParamClass::DeleteRestoreList()
{
    // The list is held as void*, so it is freed through the function stored with it. Clearing both
    // pointers afterwards makes a repeated call harmless, such as SetRestoreList followed by the
    // destructor.
    if (m_restoreList != NULL && m_deleteList != NULL)
        m_deleteList(m_restoreList);
    m_restoreList = NULL;
    m_deleteList = NULL;
}
