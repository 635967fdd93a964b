# The schedule list dialog and the schedule wizard. A library of their own: the daemon links
# the schedule records (target schedule) without any of these windows.
add_library(schedule_dialogs STATIC)
target_sources(schedule_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleListDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleListTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleTimingPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage00.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage05.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage3Daily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage3MonthlyDay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage3MonthlyWeek.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage3OnlyOnce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage3Weekly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPage4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleWizardPageBase.cpp
)
target_include_directories(schedule_dialogs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/resources/backup)
target_link_libraries(schedule_dialogs PUBLIC schedule foundation comctl32)
