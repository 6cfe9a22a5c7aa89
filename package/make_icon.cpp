// The menu icon: the middle square of the opening picture, scaled to one size and written as PNG.
//   make_icon intro.jpg SIZE out.png
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <zlib.h>

namespace {

// The decoded picture: rgb holds width * height pixels of three bytes each, row after row from the
// top, so pixel (x, y) starts at byte (y * width + x) * 3.
struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Replaces libjpeg's error handler, so a decode error prints libjpeg's message and ends the whole
// process with status 1; jpeg_read therefore never returns from a bad file.
void error_exit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    std::fprintf(stderr, "make_icon: %s\n", message);
    std::exit(1);
}

// Returns false only when the file cannot be opened; every decode failure leaves through
// error_exit instead. The output is forced to RGB, so each pixel is three bytes whatever the
// file's colour space.
bool jpeg_read(const char* path, Image* image) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = error_exit;
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image->width = int32_t(info.output_width);
    image->height = int32_t(info.output_height);
    // The buffer is sized once from the output dimensions, and each scanline is then decoded
    // straight into its own row, at output_scanline * width * 3.
    image->rgb.resize(size_t(image->width) * size_t(image->height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image->rgb[size_t(info.output_scanline) * size_t(image->width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

// The picture's middle square at size x size: each pixel the mean of 4 x 4 bilinear samples, so
// that shrinking averages and growing stays smooth.
std::vector<uint8_t> square_scale(const Image& image, int32_t size) {
    // The square is the shorter side, centred. For a 640x480 picture: side 480, left 80, top 0;
    // scaled to 64, step is 7.5 source pixels an icon pixel.
    const int32_t side = image.width < image.height ? image.width : image.height;
    const double left = (image.width - side) / 2.0, top = (image.height - side) / 2.0;
    const double step = double(side) / size;
    // Clamps coordinates to the picture, so samples falling just outside its edges take the edge
    // pixel.
    auto at = [&](int32_t x, int32_t y, int32_t c) {
        x = x < 0 ? 0 : x >= image.width ? image.width - 1 : x;
        y = y < 0 ? 0 : y >= image.height ? image.height - 1 : y;
        return double(image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3 + size_t(c)]);
    };
    std::vector<uint8_t> out(size_t(size) * size_t(size) * 3);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                double sum = 0;
                for (int32_t sy = 0; sy < 4; ++sy)
                    for (int32_t sx = 0; sx < 4; ++sx) {
                        // The four sub-sample centres of each icon pixel lie at 1/8, 3/8, 5/8 and
                        // 7/8 of it; the - 0.5 moves to pixel-centre coordinates. With left 80 and
                        // step 7.5, x 0 and sx 0 give 80 + 0.125 * 7.5 - 0.5 = 80.4375.
                        const double fx = left + (x + (sx + 0.5) / 4) * step - 0.5;
                        const double fy = top + (y + (sy + 0.5) / 4) * step - 0.5;
                        // Casting truncates toward zero, so a negative position is moved down
                        // first to reach the lower pixel: -0.3 gives ix -1 and weight ax 0.7.
                        const int32_t ix = int32_t(fx < 0 ? fx - 1 : fx), iy = int32_t(fy < 0 ? fy - 1 : fy);
                        const double ax = fx - ix, ay = fy - iy;
                        sum += (at(ix, iy, c) * (1 - ax) + at(ix + 1, iy, c) * ax) * (1 - ay) +
                               (at(ix, iy + 1, c) * (1 - ax) + at(ix + 1, iy + 1, c) * ax) * ay;
                    }
                // The mean of the 16 samples, rounded to nearest by adding 0.5 before truncating.
                out[(size_t(y) * size_t(size) + size_t(x)) * 3 + size_t(c)] = uint8_t(sum / 16 + 0.5);
            }
    return out;
}

void store_be32(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// A PNG chunk is its big-endian length, its four type letters, its data and a CRC over type and
// data only. Returns false on any short write.
bool png_chunk(std::FILE* file, const char* type, const uint8_t* data, uint32_t size) {
    uint8_t head[8], tail[4];
    store_be32(head, size);
    for (int i = 0; i < 4; ++i) head[4 + i] = uint8_t(type[i]);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, size);
    store_be32(tail, uint32_t(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// 8-bit RGB, every row unfiltered.
bool png_write(const char* path, const std::vector<uint8_t>& rgb, int32_t size) {
    const size_t row_bytes = size_t(size) * 3;
    // Each row gets one extra leading byte, the filter type, set to 0 (none).
    std::vector<uint8_t> rows(size_t(size) * (row_bytes + 1));
    for (int32_t y = 0; y < size; ++y) {
        rows[size_t(y) * (row_bytes + 1)] = 0;
        for (size_t i = 0; i < row_bytes; ++i)
            rows[size_t(y) * (row_bytes + 1) + 1 + i] = rgb[size_t(y) * row_bytes + i];
    }
    // compressBound gives the worst case; compress2 then sets packed_size to the real length of
    // the zlib stream that the IDAT chunk carries.
    uLongf packed_size = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), uLong(rows.size()), 9) != Z_OK) return false;
    uint8_t header[13];
    store_be32(header, uint32_t(size));
    store_be32(header + 4, uint32_t(size));
    const uint8_t layout[5] = {8, 2, 0, 0, 0};
    for (int i = 0; i < 5; ++i) header[8 + i] = layout[i];
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(signature, 1, 8, file) == 8 && png_chunk(file, "IHDR", header, 13) &&
                         png_chunk(file, "IDAT", packed.data(), uint32_t(packed_size)) &&
                         png_chunk(file, "IEND", nullptr, 0);
    // The file is closed even after a failed write, and a failing close also counts as a failure.
    return (std::fclose(file) == 0) && written;
}

} // namespace

int main(int argc, char** argv) {
    // SIZE is read only with exactly three arguments; otherwise size is 0, which, like text that
    // is no number, falls to the usage message and status 2.
    const long size = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: make_icon PICTURE.jpg SIZE OUT.png (SIZE 1 to 1024)\n");
        return 2;
    }
    Image image;
    // An empty picture is refused too, since square_scale reads its pixels.
    if (!jpeg_read(argv[1], &image) || image.width == 0 || image.height == 0) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!png_write(argv[3], square_scale(image, int32_t(size)), int32_t(size))) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
