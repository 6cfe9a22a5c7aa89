# Building an archive from generated files at build time.
#
#   include(${PROJECT_SOURCE_DIR}/content/pack/pak_archive.cmake)
#   tvk_pack_archive(OUTPUT ${TVK_RUN_DIR}/part2.dat
#                    FILES ${generated}/intro.jpg ${generated}/music.s3m ...
#                    [TARGET archive_target] [DEPENDS generator_target...])
#
# Runs `pak create OUTPUT FILES...` whenever pak or one of the files changes. Each file becomes the
# member named after its file name (at most 12 characters), in the order given. TARGET makes a
# target of that name that `all` builds; DEPENDS names targets that make the files, needed when
# their commands live in another folder (CMake only follows file dependencies within one folder).
include_guard(GLOBAL)

function(tvk_pack_archive)
    cmake_parse_arguments(P "" "OUTPUT;TARGET" "FILES;DEPENDS" ${ARGN})
    if(NOT P_OUTPUT OR NOT P_FILES)
        message(FATAL_ERROR "tvk_pack_archive needs OUTPUT and FILES")
    endif()
    add_custom_command(OUTPUT ${P_OUTPUT}
        COMMAND $<TARGET_FILE:pak> create ${P_OUTPUT} ${P_FILES}
        DEPENDS pak ${P_FILES} ${P_DEPENDS}
        COMMENT "Packing ${P_OUTPUT}"
        VERBATIM)
    if(P_TARGET)
        add_custom_target(${P_TARGET} ALL DEPENDS ${P_OUTPUT})
    endif()
endfunction()
