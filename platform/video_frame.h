// A capture's frame in the video encoder's own form: 4:2:0 planes of BT.709 YCbCr in the limited
// range. The picture is converted at its own size and each plane is then scaled by the window's sharp
// scale, which mixes neighbours linearly, so that the planes are those of the window's picture at
// the video's size without a conversion of the large picture.
#pragma once

#include "platform/sharp_scale.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct VideoFrame {
    int32_t width = 0, height = 0; // of the video, both even
    SharpScale luma = {}, chroma = {};
    std::vector<uint32_t> ycc = {};               // the picture as 0x00YYBBRR (Y, Cb, Cr) at its own size
    std::vector<uint32_t> large = {}, small = {}; // scaled to the video's size and to its chroma planes'
    std::vector<uint8_t> planes = {};             // Y, then Cb, then Cr, as the encoder reads them
};

// Makes frame->planes from a picture of w x h pixels 0x00RRGGBB, set 4:3 and centred in a video of
// width x height (even) between black bars. Allocates only on the first frame of a size.
void video_frame_make(VideoFrame* frame, const uint32_t* pixels, int32_t w, int32_t h, int32_t width,
                      int32_t height);
