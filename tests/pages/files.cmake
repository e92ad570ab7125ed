# Page names and listing, and the page files themselves, checked with djpeg.
zelged_add_test(tst_pagefiles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_pagefiles.cpp
                ${CMAKE_SOURCE_DIR}/tests/scanner/sanetestsupport.cpp ${CMAKE_SOURCE_DIR}/tests/scanner/sanetestsupport.h
                LIBS zelged_pages)
target_include_directories(tst_pagefiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/scanner)
