# The install flow's rules without windows: the image suggestion and the
# download step's figures. The figures use the program's string table.
set(TEST_RESOURCES ON)
