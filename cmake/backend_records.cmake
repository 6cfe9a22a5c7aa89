# Writes OUT: a line BACKEND_RECORD(name) for every Backend record that the platform's SOURCES
# (separated by '|') define. platform/backends.cpp reads it to declare them and to stop the build
# when one of them is built but missing from its list.
string(REPLACE "|" ";" sources "${SOURCES}")
set(lines "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} records REGEX "const Backend [A-Za-z0-9_]+ = ")
    foreach(record IN LISTS records)
        string(REGEX REPLACE ".*const Backend ([A-Za-z0-9_]+) = .*" "\\1" name "${record}")
        string(APPEND lines "BACKEND_RECORD(${name})\n")
    endforeach()
endforeach()
file(WRITE ${OUT} "${lines}")
