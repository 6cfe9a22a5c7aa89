# The libraries of the page, built for WebAssembly by scripts/build-libs.sh web into TVK_WEB_LIBS,
# under the names the native build finds them by.
set(TVK_WEB_LIBS ${PROJECT_SOURCE_DIR}/build/libs/web CACHE PATH "Libraries built for the web")
foreach(file libopenmpt.a libjpeg.a libz.a libvorbisfile.a libvorbis.a libogg.a include/libopenmpt/libopenmpt.h
        include/jpeglib.h include/zlib.h include/vorbis/vorbisfile.h)
    if(NOT EXISTS ${TVK_WEB_LIBS}/lib/${file} AND NOT EXISTS ${TVK_WEB_LIBS}/${file})
        message(FATAL_ERROR "${TVK_WEB_LIBS} lacks ${file}: run scripts/build-libs.sh web first")
    endif()
endforeach()

function(tvk_web_library target file)
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${TVK_WEB_LIBS}/lib/${file}
        INTERFACE_INCLUDE_DIRECTORIES ${TVK_WEB_LIBS}/include)
endfunction()
tvk_web_library(PkgConfig::OPENMPT libopenmpt.a)
tvk_web_library(JPEG::JPEG libjpeg.a)
tvk_web_library(ZLIB::ZLIB libz.a)
# The sound library's Ogg Vorbis decoder: vorbisfile over vorbis over ogg, as natively.
tvk_web_library(tvk_web_vorbis libvorbis.a)
tvk_web_library(tvk_web_ogg libogg.a)
tvk_web_library(PkgConfig::VORBISFILE libvorbisfile.a)
set_property(TARGET PkgConfig::VORBISFILE PROPERTY INTERFACE_LINK_LIBRARIES tvk_web_vorbis tvk_web_ogg)
# The native build, whose tools drew the data files and the icons the page takes, and its run folder.
set(TVK_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/release CACHE PATH "Native build holding the icon tool")
set(TVK_NATIVE_RUN ${TVK_NATIVE_BUILD}/run CACHE PATH "Native run folder holding part2.dat")

# One thread in the page: nothing to link for threads.
add_library(Threads::Threads INTERFACE IMPORTED)

# WebAssembly SIMD, with the SSE intrinsics up to SSSE3 mapped onto it by the compiler's headers.
# Bulk memory makes every large memcpy one memory.copy instead of a call out to JavaScript (a frame
# copy is 256 KB); link-time optimisation inlines the small helpers across the show's units.
add_compile_options(-msimd128 -msse -msse2 -mssse3 -mbulk-memory -flto)
