# The search dialog on a real document database.
zelged_add_test(tst_pesquisa SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_pesquisa.cpp LIBS zelged_registers)
