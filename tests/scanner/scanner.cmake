# Tests of the scanner device layer; they run on SANE's "test" backend through a private SANE_CONFIG_DIR and
# check the pages (written as JPEGs through the page library) with djpeg.
set(SCANNER_TEST_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/sanetestsupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sanetestsupport.h)
zelged_add_test(tst_twain SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_twain.cpp ${SCANNER_TEST_SUPPORT}
                LIBS zelged_scanner zelged_pages)
