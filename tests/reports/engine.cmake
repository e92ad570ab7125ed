# The text report engine: entries, messages, events, selection, mapping, placeholders.
zelged_add_test(tst_reltexto SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_reltexto.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recordingui.h
                LIBS zelged_reports)
# The text routes against printer files written by hand from the control-code tables (reference/).
zelged_add_test(tst_textroute SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_textroute.cpp ${CMAKE_CURRENT_SOURCE_DIR}/smallreport.h
                LIBS zelged_reports)
target_compile_definitions(tst_textroute PRIVATE REPORTS_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/reference")
# The report file: saved and loaded back, the older form, bad files and unwritable names.
zelged_add_test(tst_reportfile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_reportfile.cpp ${CMAKE_CURRENT_SOURCE_DIR}/smallreport.h
                LIBS zelged_reports)
# The drawing of a page (QPainter on images), the graphics target rectangle and the PDF save (pdfinfo,
# pdftotext, qpdf).
zelged_add_test(tst_pagedraw SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_pagedraw.cpp ${CMAKE_CURRENT_SOURCE_DIR}/smallreport.h
                LIBS zelged_reports)
