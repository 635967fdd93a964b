# Schedule records, next-run computation, registry store and lock, hand-over record, calendar texts.
target_sources(schedule PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CalendarTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DaemonControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DaemonFileMappingClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandOverMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleArrayClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleHolderClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoClassImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoClassNextRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoDailyInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoMonthlyDayInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoMonthlyWeekInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoOnlyOnceInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleInfoWeeklyInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleOwners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchedulePasswordProtection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleStore.cpp
)
target_link_libraries(schedule PUBLIC crypt32 advapi32 shell32 user32)
