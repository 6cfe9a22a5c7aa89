// The video's 4:2:0 planes: BT.709 in whole numbers, then the sharp scale of each plane.
#include "platform/video_frame.h"

namespace {

// Black in the limited range.
constexpr uint32_t YCC_BLACK = 16u << 16 | 128u << 8 | 128u;

// BT.709 (Kr 0.2126, Kb 0.0722) in the limited range, in 1/65536: Y from 16 to 235, Cb and Cr from
// 16 to 240 around 128.
uint32_t ycc_of(uint32_t rgb) {
    const int32_t r = int32_t(rgb >> 16 & 255), g = int32_t(rgb >> 8 & 255), b = int32_t(rgb & 255);
    const int32_t y = (11966 * r + 40254 * g + 4064 * b + (16 << 16) + 32768) >> 16;
    const int32_t cb = (-6596 * r - 22189 * g + 28785 * b + (128 << 16) + 32768) >> 16;
    const int32_t cr = (28784 * r - 26145 * g - 2639 * b + (128 << 16) + 32768) >> 16;
    return uint32_t(y) << 16 | uint32_t(cb) << 8 | uint32_t(cr);
}

// Scales the converted picture into plane, a width x height picture of black bars kept from the
// first frame, as the window places it.
void plane_scale(SharpScale* scale, const VideoFrame& frame, int32_t w, int32_t h,
                 std::vector<uint32_t>* plane, int32_t width, int32_t height) {
    if (plane->empty()) plane->assign(size_t(width) * size_t(height), YCC_BLACK);
    int32_t fit_w, fit_h;
    picture_fit(width, height, 4, 3, &fit_w, &fit_h);
    sharp_scale_prepare(scale, w, h, fit_w, fit_h);
    uint32_t* corner =
        plane->data() + size_t((height - fit_h) / 2) * size_t(width) + size_t((width - fit_w) / 2);
    sharp_scale_run(scale, frame.ycc.data(), w, reinterpret_cast<uint8_t*>(corner), width * 4);
}

} // namespace

void video_frame_make(VideoFrame* frame, const uint32_t* pixels, int32_t w, int32_t h, int32_t width,
                      int32_t height) {
    if (frame->width != width || frame->height != height) {
        *frame = VideoFrame{.width = width, .height = height};
        frame->planes.resize(size_t(width) * size_t(height) * 3 / 2);
    }
    frame->ycc.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < frame->ycc.size(); ++i) frame->ycc[i] = ycc_of(pixels[i]);
    plane_scale(&frame->luma, *frame, w, h, &frame->large, width, height);
    plane_scale(&frame->chroma, *frame, w, h, &frame->small, width / 2, height / 2);
    uint8_t* y = frame->planes.data();
    for (size_t i = 0; i < frame->large.size(); ++i) y[i] = uint8_t(frame->large[i] >> 16);
    uint8_t* cb = y + frame->large.size();
    uint8_t* cr = cb + frame->small.size();
    for (size_t i = 0; i < frame->small.size(); ++i) {
        cb[i] = uint8_t(frame->small[i] >> 8);
        cr[i] = uint8_t(frame->small[i]);
    }
}
