# Document record and file storage, and the capture screen TF_CadAce.
foreach(name tst_documentstorage tst_processcodes tst_documentgenerator tst_documentrecord tst_cadace)
    zelged_add_test(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp LIBS zelged_capture)
endforeach()
