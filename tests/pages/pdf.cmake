# The one-page PDF writer, checked with poppler-utils (pdfinfo, pdfimages) and qpdf.
zelged_add_test(tst_pagetopdf SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_pagetopdf.cpp LIBS zelged_pages)
