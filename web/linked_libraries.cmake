# Writes OUTPUT: the table of the libraries the page links in instead of loading them (platform/
# library_table.h): the plug-in part1.dat with `lag`, and the sound library part3.dat with every
# name its export table (EXPORTS, soundlib/exports.def) lists. The functions the library's header
# (HEADER) declares keep its declarations; every other one takes no arguments and gives a word.
file(STRINGS ${EXPORTS} lines REGEX "^ +_[A-Za-z0-9_]+@[0-9]+ = [A-Za-z0-9_]+$")
file(READ ${HEADER} header)
set(declarations "")
set(entries "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* = " "" name "${line}")
    if(NOT header MATCHES "[ *]${name}\\(")
        string(APPEND declarations "FSOUND_EXPORT intptr_t ${name}();\n")
    endif()
    string(APPEND entries "    {\"${name}\", reinterpret_cast<void*>(&${name})},\n")
    math(EXPR count "${count} + 1")
endforeach()
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "// Written by web/linked_libraries.cmake from soundlib/exports.def.
#include \"part1/show.h\"
#include \"platform/library_table.h\"
#include \"soundlib/fsound.h\"

${declarations}
namespace {

const LibraryExport sound_exports[] = {
${entries}};
const Library sound_library{\"part3.dat\", sound_exports, ${count}};

const LibraryExport plugin_exports[] = {{\"lag\", reinterpret_cast<void*>(&lag)}};
const Library plugin_library{\"part1.dat\", plugin_exports, 1};

} // namespace

const Library* const linked_libraries[] = {&plugin_library, &sound_library};
const size_t linked_library_count = 2;
")
