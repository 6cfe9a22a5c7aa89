// The show's icon: the middle square of the opening picture, scaled and written as
//   make_icon intro.jpg SIZE out.png   one PNG (the menu icons at the hicolor sizes)
//   make_icon intro.jpg SIZE out.inc   its RGB bytes as C array elements (the window's icon)
//   make_icon intro.jpg out.ico        a Windows icon holding the sizes the desktop shows
#include "platform/png_write.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

void error_exit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    std::fprintf(stderr, "make_icon: %s\n", message);
    std::exit(1);
}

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
    const int32_t side = image.width < image.height ? image.width : image.height;
    const double left = (image.width - side) / 2.0, top = (image.height - side) / 2.0;
    const double step = double(side) / size;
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
                        const double fx = left + (x + (sx + 0.5) / 4) * step - 0.5;
                        const double fy = top + (y + (sy + 0.5) / 4) * step - 0.5;
                        const int32_t ix = int32_t(fx < 0 ? fx - 1 : fx), iy = int32_t(fy < 0 ? fy - 1 : fy);
                        const double ax = fx - ix, ay = fy - iy;
                        sum += (at(ix, iy, c) * (1 - ax) + at(ix + 1, iy, c) * ax) * (1 - ay) +
                               (at(ix, iy + 1, c) * (1 - ax) + at(ix + 1, iy + 1, c) * ax) * ay;
                    }
                out[(size_t(y) * size_t(size) + size_t(x)) * 3 + size_t(c)] = uint8_t(sum / 16 + 0.5);
            }
    return out;
}

// A PNG file's bytes, deflated as tightly as zlib can. Empty when packing fails.
std::vector<uint8_t> png_file(const std::vector<uint8_t>& rgb, int32_t size) {
    std::vector<uint8_t> rows, png;
    if (!png_encode(rgb.data(), size, size, 9, &rows, &png)) return {};
    return png;
}

void store_le16(std::vector<uint8_t>* out, uint32_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

void store_le32(std::vector<uint8_t>* out, uint32_t value) {
    store_le16(out, value & 0xFFFF);
    store_le16(out, value >> 16);
}

// An icon image as Windows keeps it below 256 pixels: a 32-bit bitmap without its file header,
// twice as high (the colour rows and the mask rows), rows from the bottom up, then an all-clear
// 1-bit mask (the alpha channel, all opaque, decides).
std::vector<uint8_t> icon_bitmap(const std::vector<uint8_t>& rgb, int32_t size) {
    std::vector<uint8_t> bitmap;
    const uint32_t mask_row = uint32_t((size + 31) / 32 * 4);
    store_le32(&bitmap, 40);
    store_le32(&bitmap, uint32_t(size));
    store_le32(&bitmap, uint32_t(size) * 2);
    store_le16(&bitmap, 1);
    store_le16(&bitmap, 32);
    store_le32(&bitmap, 0); // no compression
    store_le32(&bitmap, uint32_t(size) * uint32_t(size) * 4 + mask_row * uint32_t(size));
    for (int i = 0; i < 4; ++i) store_le32(&bitmap, 0);
    for (int32_t y = size - 1; y >= 0; --y)
        for (int32_t x = 0; x < size; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * size_t(size) + size_t(x)) * 3];
            bitmap.insert(bitmap.end(), {p[2], p[1], p[0], 0xFF});
        }
    bitmap.resize(bitmap.size() + mask_row * uint32_t(size), 0);
    return bitmap;
}

// An icon file: its directory, then each image; the largest as PNG, as Windows reads it at 256.
std::vector<uint8_t> ico_encode(const Image& image) {
    static constexpr int32_t SIZES[] = {16, 24, 32, 48, 64, 128, 256};
    std::vector<std::vector<uint8_t>> images;
    for (int32_t size : SIZES) {
        const std::vector<uint8_t> rgb = square_scale(image, size);
        images.push_back(size >= 256 ? png_file(rgb, size) : icon_bitmap(rgb, size));
        if (images.back().empty()) return {};
    }
    std::vector<uint8_t> ico;
    const size_t count = images.size();
    store_le16(&ico, 0);
    store_le16(&ico, 1); // an icon, not a cursor
    store_le16(&ico, uint32_t(count));
    uint32_t offset = uint32_t(6 + 16 * count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t side = uint32_t(SIZES[i]) % 256; // 0 means 256
        ico.insert(ico.end(), {uint8_t(side), uint8_t(side), 0, 0});
        store_le16(&ico, 1);
        store_le16(&ico, 32);
        store_le32(&ico, uint32_t(images[i].size()));
        store_le32(&ico, offset);
        offset += uint32_t(images[i].size());
    }
    for (const std::vector<uint8_t>& data : images) ico.insert(ico.end(), data.begin(), data.end());
    return ico;
}

// The RGB bytes as the elements of a C array, sixteen a line.
std::vector<uint8_t> c_elements(const std::vector<uint8_t>& rgb) {
    std::string text;
    char number[8];
    for (size_t i = 0; i < rgb.size(); ++i) {
        std::snprintf(number, sizeof number, "%u,%c", rgb[i], i % 16 == 15 ? '\n' : ' ');
        text += number;
    }
    return {text.begin(), text.end()};
}

bool file_write(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return (std::fclose(file) == 0) && written;
}

bool ends_with(const char* text, const char* suffix) {
    const size_t length = std::strlen(text), suffix_length = std::strlen(suffix);
    return length >= suffix_length && std::strcmp(text + length - suffix_length, suffix) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool ico = argc == 3 && ends_with(argv[2], ".ico");
    const long size = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (!ico && (size < 1 || size > 1024)) {
        std::fprintf(stderr, "usage: make_icon PICTURE.jpg SIZE OUT.png|OUT.inc (SIZE 1 to 1024)\n"
                             "       make_icon PICTURE.jpg OUT.ico\n");
        return 2;
    }
    Image image;
    if (!jpeg_read(argv[1], &image) || image.width == 0 || image.height == 0) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const char* out = argv[argc - 1];
    std::vector<uint8_t> bytes;
    if (ico) {
        bytes = ico_encode(image);
    } else {
        const std::vector<uint8_t> rgb = square_scale(image, int32_t(size));
        bytes = ends_with(out, ".inc") ? c_elements(rgb) : png_file(rgb, int32_t(size));
    }
    if (bytes.empty() || !file_write(out, bytes)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
