# The archive query's SQL, page folders and row kinds; the result grid on a real database; the screen.
zelged_add_test(tst_archivequery SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_archivequery.cpp LIBS zelged_archive)
