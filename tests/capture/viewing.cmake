# Page preview, enlarged view and the picture loader under them.
zelged_add_test(tst_imageview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_imageview.cpp LIBS zelged_capture)
