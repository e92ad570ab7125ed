# The archive screen offscreen on a real embedded database, real page files and the real pdftk.
foreach(name tst_acervo tst_acervoexport)
    zelged_add_test(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/acervofixture.h
                    LIBS zelged_archive)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../capture)
endforeach()
