# The engine's windows offscreen: preview, setup dialog, progress window.
zelged_add_test(tst_reportscreens SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_reportscreens.cpp LIBS zelged_reportscreens)
