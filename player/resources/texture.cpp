// JPEG pictures decoded by libjpeg straight from a MemberFile into 32-bit Textures.
#include "player/resources/texture.h"
#include "player/resources/pak.h"
#include "player/runtime/startup.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The library's source manager followed by what it reads from.
struct MemberSource {
    jpeg_source_mgr pub;
    MemberFile* file;
    JOCTET* buffer;
    boolean start_of_file;
    boolean ended;
};

// The library's error manager followed by where its error exit returns to.
struct LoaderError {
    jpeg_error_mgr pub;
    jmp_buf recovery;
};

constexpr int32_t SOURCE_BUFFER_SIZE = 4096;
// Far beyond any picture of the show; keeps a forged header from asking for gigabytes.
constexpr uint32_t MAX_SIDE = 8192;
constexpr uint64_t MAX_PIXELS = 4096 * 4096;

void source_init(j_decompress_ptr cinfo) {
    reinterpret_cast<MemberSource*>(cinfo->src)->start_of_file = TRUE;
    reinterpret_cast<MemberSource*>(cinfo->src)->ended = FALSE;
}

boolean source_fill(j_decompress_ptr cinfo) {
    MemberSource* source = reinterpret_cast<MemberSource*>(cinfo->src);
    int32_t n = member_read(source->file, source->buffer, SOURCE_BUFFER_SIZE);
    if (n == 0) {
        if (source->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Out of data mid-picture: an inserted end-of-image marker lets the library finish it.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->ended = TRUE;
        n = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = size_t(n);
    source->start_of_file = FALSE;
    return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        source_fill(cinfo);
        // A skip past the end of the file stops at the inserted end marker, which is then read,
        // rather than eating one marker after another for the rest of the count.
        if (reinterpret_cast<MemberSource*>(source)->ended) return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void source_term(j_decompress_ptr) {}

void source_install(j_decompress_ptr cinfo, MemberFile* file) {
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    MemberSource* source =
        static_cast<MemberSource*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(MemberSource)));
    source->buffer =
        static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, SOURCE_BUFFER_SIZE));
    source->file = file;
    source->pub.init_source = source_init;
    source->pub.fill_input_buffer = source_fill;
    source->pub.skip_input_data = source_skip;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = source_term;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
}

// The loader reports the message itself once it has torn the decoder down.
void loader_error_exit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<LoaderError*>(cinfo->err)->recovery, 1);
}

} // namespace

uint32_t* texture_load(const char* name, int32_t* width, int32_t* height) {
    MemberFile member = member_open(name);
    MemberFile* file = static_cast<MemberFile*>(malloc(sizeof(MemberFile)));
    if (!file) fatal_error("out of memory reading %s", name);
    *file = member;

    jpeg_decompress_struct cinfo;
    LoaderError error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = loader_error_exit;
    uint32_t* volatile texture = nullptr;
    JSAMPLE* volatile copy = nullptr;
    const char* volatile reason = nullptr; // a fault of ours rather than the library's

    if (setjmp(error.recovery)) {
        char message[JMSG_LENGTH_MAX];
        if (!reason) (*cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&cinfo), message);
        jpeg_destroy_decompress(&cinfo);
        member_close(file);
        free(file);
        free(copy);
        free(texture);
        if (reason) fatal_error("%s %s", name, reason);
        fatal_error("%s: %s", name, message);
    }

    jpeg_create_decompress(&cinfo);
    source_install(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.num_components != 3 ||
        (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB)) {
        reason = "is not a colour JPEG";
        longjmp(error.recovery, 1);
    }
    if (cinfo.image_width > MAX_SIDE || cinfo.image_height > MAX_SIDE ||
        uint64_t(cinfo.image_width) * cinfo.image_height > MAX_PIXELS) {
        reason = "is too large a picture";
        longjmp(error.recovery, 1);
    }
    jpeg_start_decompress(&cinfo);

    const uint32_t w = cinfo.output_width;
    const uint32_t h = cinfo.output_height;
    const uint32_t row_length = w * 4;
    JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, row_length, 1);
    copy = static_cast<JSAMPLE*>(malloc(row_length));
    texture = static_cast<uint32_t*>(malloc(size_t(w) * h * 4));
    if (!copy || !texture) {
        reason = "does not fit in memory";
        longjmp(error.recovery, 1);
    }

    while (cinfo.output_scanline < h) {
        uint32_t* out = texture + size_t(cinfo.output_scanline) * w;
        jpeg_read_scanlines(&cinfo, row, 1);
        memcpy(copy, row[0], row_length);
        for (uint32_t x = 0; x < w; ++x)
            out[x] = uint32_t(copy[3 * x]) << 16 | uint32_t(copy[3 * x + 1]) << 8 | uint32_t(copy[3 * x + 2]);
    }

    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    member_close(file);
    free(file);
    free(copy);
    *width = int32_t(w);
    *height = int32_t(h);
    return texture;
}

uint32_t* texture_load_sized(const char* name, int32_t width, int32_t height) {
    int32_t w = 0;
    int32_t h = 0;
    uint32_t* texture = texture_load(name, &w, &h);
    if (w != width || h != height) {
        free(texture);
        fatal_error("%s is %dx%d, expected %dx%d", name, w, h, width, height);
    }
    return texture;
}
