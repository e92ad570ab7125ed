# The recipient folder: sending, deleting, and merging through the real pdftk.
zelged_add_test(tst_recipient SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_recipient.cpp LIBS zelged_archive)
