# PageToPdf of an A4 page at 300 dpi beside cjpeg at quality 50 on the same picture.
add_executable(bench_pagetopdf ${CMAKE_CURRENT_SOURCE_DIR}/bench_pagetopdf.cpp)
target_link_libraries(bench_pagetopdf PRIVATE zelged_pages zelged_testsupport)
