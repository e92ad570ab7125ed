# Printing through a private CUPS scheduler (skipped when cupsd cannot start), zelged-admin report
# --printer included.
zelged_add_test(tst_reportprinting
                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_reportprinting.cpp ${CMAKE_CURRENT_SOURCE_DIR}/privatecups.h
                LIBS zelged_reportscreens)
target_include_directories(tst_reportprinting PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
target_compile_definitions(tst_reportprinting PRIVATE REPORTS_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/reference"
                           ZELGED_ADMIN="$<TARGET_FILE:zelged-admin>")
add_dependencies(tst_reportprinting zelged-admin)
