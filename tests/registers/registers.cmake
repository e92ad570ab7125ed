# The standard register form and the registers built on it, on real document databases.
zelged_add_test(tst_padrao SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_padrao.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/registerfixture.h LIBS zelged_registers)
zelged_add_test(tst_registers SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_registers.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/registerfixture.h LIBS zelged_registers)
zelged_add_test(tst_grupo SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_grupo.cpp ${CMAKE_CURRENT_SOURCE_DIR}/registerfixture.h
                LIBS zelged_registers)
