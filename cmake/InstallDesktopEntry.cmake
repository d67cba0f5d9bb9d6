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
# A plain path (the package's /usr/games/kvrgame) stays unquoted, as desktop tools expect.
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
    set(quoted "${program}")
else()
    set(quoted "\"${quoted}\"")
endif()
string(REPLACE "\nExec=kvrgame\n" "\nExec=${quoted}\n" entry "${entry}")

get_filename_component(name "${KVR_DESKTOP_SOURCE}" NAME)
file(WRITE "${KVR_DESKTOP_WORK}/${name}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${KVR_DESKTOP_WORK}/${name}")
