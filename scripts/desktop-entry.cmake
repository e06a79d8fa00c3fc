# Run by cmake --install: writes the desktop entry with the installed game's own path in it.
# LW_DESKTOP_IN, LW_DESKTOP_OUT and LW_BINDIR come from the install rules before it.
if(IS_ABSOLUTE "${LW_BINDIR}")
  set(game "${LW_BINDIR}/laneweaver")
else()
  set(game "${CMAKE_INSTALL_PREFIX}/${LW_BINDIR}/laneweaver")
endif()
# Quoted as the desktop entry rules ask: within double quotes a backslash goes before ", `, $ and
# itself, a per cent sign is doubled, and then every backslash is doubled again for the string.
string(REPLACE "\\" "\\\\" quoted "${game}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
file(READ "${LW_DESKTOP_IN}" entry)
string(REPLACE "@EXEC@" "\"${quoted}\"" entry "${entry}")
file(WRITE "${LW_DESKTOP_OUT}" "${entry}")
