// JPEG encoding of a picture in memory with libjpeg's defaults and a chosen quality.
#include "content/jpeg/jpeg_encode.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

// Reads pixels as height rows of width * components bytes, top row first. libjpeg's standard error
// handler ends the program on a failure, so no error is returned.
std::vector<uint8_t> jpeg_encode(const std::vector<uint8_t>& pixels, int width, int height, int components,
                                 int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer with malloc and sets size only when compression
    // finishes, hence the copy and the free at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // Any component count other than 3 is encoded as grey.
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(cinfo.next_scanline) * width * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}
