# Installs the desktop entry with its Exec line pointing at the installed program. Runs at
# install time, when CMAKE_INSTALL_PREFIX is the final prefix; file(INSTALL) adds DESTDIR.
# Set before it runs: KVR_DESKTOP_SOURCE, KVR_DESKTOP_WORK, KVR_PROGRAM_DIR.

set(program "${CMAKE_INSTALL_PREFIX}/${KVR_PROGRAM_DIR}/kvrgame")
if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "The install folder cannot hold a line break: ${program}")
endif()

# The program as one quoted argument of Exec: inside the quotes \ " ` $ take a backslash,
# then every backslash of the value is doubled again (the value is an escaped string),
# and a literal % is written %%.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")

file(READ "${KVR_DESKTOP_SOURCE}" entry)
string(FIND "${entry}" "\nExec=kvrgame\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${KVR_DESKTOP_SOURCE} has no line Exec=kvrgame")
endif()
string(REPLACE "\nExec=kvrgame\n" "\nExec=\"${quoted}\"\n" entry "${entry}")

file(WRITE "${KVR_DESKTOP_WORK}/kivora.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${KVR_DESKTOP_WORK}/kivora.desktop")
