# Document record and file storage, and the capture screen TF_CadAce.
foreach(name tst_documentstorage tst_processcodes tst_documentgenerator tst_documentrecord)
    zelged_add_test(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp LIBS zelged_capture)
endforeach()
# Scanning as the screen does it, and the screen itself, which starts the scanner: their tests run on SANE's
# "test" backend through the scanner tests' private SANE_CONFIG_DIR, and check the JPEGs with djpeg.
set(CAPTURE_SANE_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/../scanner/sanetestsupport.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../scanner/sanetestsupport.h)
foreach(name tst_cadace tst_cadacescan tst_scansession)
    zelged_add_test(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CAPTURE_SANE_SUPPORT}
                    LIBS zelged_capture)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../scanner)
endforeach()
