# The management reports on temporary drive C: trees with a real year database, line by line through
# their .TXT output.
zelged_add_test(tst_managementreports
                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_managementreports.cpp ${CMAKE_CURRENT_SOURCE_DIR}/reportsworkstation.h
                LIBS zelged_managementreports)
