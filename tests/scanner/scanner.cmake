# Tests of the scanner layer; they run on SANE's "test" backend through a private SANE_CONFIG_DIR and check
# the JPEGs with djpeg.
set(SCANNER_TEST_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/sanetestsupport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sanetestsupport.h)
zelged_add_test(tst_twain SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_twain.cpp ${SCANNER_TEST_SUPPORT}
                LIBS zelged_scanner)
zelged_add_test(tst_scansession SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_scansession.cpp ${SCANNER_TEST_SUPPORT}
                LIBS zelged_scanner)
