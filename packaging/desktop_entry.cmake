# Run at install time: writes the launcher entry with the demo's full path
# under the prefix of this install (cmake --install --prefix may change it
# after configuring), since the games folder is on neither root's PATH nor a
# non-login shell's, and another prefix's is on no PATH at all.
# Needs MOTEFIELD_ENTRY_SOURCE, MOTEFIELD_ENTRY_OUTPUT and MOTEFIELD_GAMES_DIR.
set(program "${CMAKE_INSTALL_PREFIX}/${MOTEFIELD_GAMES_DIR}/motefield")
if(program MATCHES "[\n\r\t]")
  message(FATAL_ERROR "the launcher entry cannot name a program whose path holds a line break or tab")
endif()
# A path with any of the entry format's reserved characters is quoted, with
# ", `, $ and \ escaped inside the quotes; then, as in every value, \ is
# doubled and the launcher's % is written %%.
if(program MATCHES "[^-A-Za-z0-9_/.+,:@=]")
  string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")
set(MOTEFIELD_EXEC "${program}")
configure_file("${MOTEFIELD_ENTRY_SOURCE}" "${MOTEFIELD_ENTRY_OUTPUT}" @ONLY)
