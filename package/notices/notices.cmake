# The notices of what the Windows folder and the page link, made from package/notices/libraries.txt
# (LICENSES.txt in the Windows run folder, credits.txt beside the page), and for each shipped
# program the files its link took, in build/.../maps, from which tests/notices reads what was linked.
set(TVK_NOTICES ${PROJECT_SOURCE_DIR}/package/notices)
set(TVK_NOTICES_INPUTS ${TVK_NOTICES}/notices.sh ${TVK_NOTICES}/libraries.txt ${PROJECT_SOURCE_DIR}/LICENSE)
# GNU ld writes a link map; emcc passes no map option on to wasm-ld, but --trace, whose list of
# input files on standard output link_trace.sh keeps.
function(tvk_link_maps)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/maps)
    foreach(target IN LISTS ARGN)
        set(map ${CMAKE_BINARY_DIR}/maps/${target}.map)
        if(EMSCRIPTEN)
            target_link_options(${target} PRIVATE LINKER:--trace)
            set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK "${TVK_NOTICES}/link_trace.sh ${map}")
        else()
            target_link_options(${target} PRIVATE "LINKER:-Map=${map}")
        endif()
    endforeach()
endfunction()

if(WIN32)
    tvk_link_maps(player part1-host pak part1 part3)
    # Notepad's line ends, as README.txt has them.
    add_custom_command(OUTPUT ${TVK_RUN_DIR}/LICENSES.txt
        COMMAND sh -c "\"$1\" text windows > \"$2.lf\" && sed 's/$/\\r/' \"$2.lf\" > \"$2\" && rm \"$2.lf\""
                notices ${TVK_NOTICES}/notices.sh ${TVK_RUN_DIR}/LICENSES.txt
        DEPENDS ${TVK_NOTICES_INPUTS} VERBATIM)
    add_custom_target(notices ALL DEPENDS ${TVK_RUN_DIR}/LICENSES.txt)
elseif(EMSCRIPTEN)
    tvk_link_maps(player pictures)
    add_custom_command(OUTPUT ${TVK_WEB_DIR}/credits.txt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TVK_WEB_DIR}
        COMMAND sh -c "\"$1\" text web > \"$2\"" notices ${TVK_NOTICES}/notices.sh ${TVK_WEB_DIR}/credits.txt
        DEPENDS ${TVK_NOTICES_INPUTS} VERBATIM)
    add_custom_target(notices ALL DEPENDS ${TVK_WEB_DIR}/credits.txt)
endif()
