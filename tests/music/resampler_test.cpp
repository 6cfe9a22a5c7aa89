// The linear resampler over a ramp, whose every point between two frames is exact: what each
// step reads from the source, what it makes, and where an ended source stops it.
#include "platform/resampler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ResampleCase {
    const char* name;
    double step;
    int32_t frames;
    int32_t needed; // source frames the block reads
};

class ResamplerBlock : public ::testing::TestWithParam<ResampleCase> {};

// A ramp of 50 a frame on the left, -50 on the right, from source frame `first`.
void ramp_fill(Resampler* resampler, int32_t first, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        resampler->source[2 * k] = int16_t(50 * (first + k));
        resampler->source[2 * k + 1] = int16_t(-50 * (first + k));
    }
    resampler->source_count = count;
}

// Two blocks, the source refilled from where the first left off: each reads what its frames need
// and no more (at step 1, exactly its frames), and frame i lies at i x step on the ramp.
TEST_P(ResamplerBlock, ReadsWhatItsFramesNeedAndInterpolates) {
    const ResampleCase& c = GetParam();
    auto resampler = std::make_unique<Resampler>();
    resampler->step = c.step;
    int32_t consumed = 0;
    for (int32_t block = 0; block < 2; ++block) {
        consumed += int32_t(resampler->phase);
        const int32_t needed = resampler_source_needed(resampler.get(), c.frames);
        ASSERT_EQ(needed, c.needed) << "block " << block;
        ramp_fill(resampler.get(), consumed, needed);
        float out[RESAMPLE_BLOCK * 2];
        ASSERT_EQ(resampler_run(resampler.get(), out, c.frames, false), c.frames);
        for (int32_t i = 0; i < c.frames; ++i) {
            const double at = (block * c.frames + i) * c.step;
            ASSERT_EQ(out[2 * i], float(50 * at)) << "block " << block << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], float(-50 * at)) << "block " << block << " frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ResamplerBlock,
                         ::testing::Values(ResampleCase{"MixingRate", 1.0, 64, 64},
                                           ResampleCase{"ShortBlock", 1.0, 5, 5},
                                           ResampleCase{"Half", 0.5, 64, 33},
                                           ResampleCase{"Quarter", 0.25, 64, 17},
                                           ResampleCase{"Double", 2.0, 64, 127},
                                           ResampleCase{"Fastest", RESAMPLE_MAX_STEP, 64, 253}),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the source the frames are silent; an ended source stops the run at its first such frame.
TEST(Resampler, StopsWhereAnEndedSourceRunsOut) {
    for (bool ended : {false, true}) {
        auto resampler = std::make_unique<Resampler>();
        resampler->step = 1.0;
        ramp_fill(resampler.get(), 1, 10);
        float out[RESAMPLE_BLOCK * 2];
        std::fill(std::begin(out), std::end(out), 1.0f);
        const int32_t made = resampler_run(resampler.get(), out, 64, ended);
        SCOPED_TRACE(ended ? "ended" : "not ended");
        EXPECT_EQ(made, ended ? 10 : 64);
        EXPECT_EQ(out[2 * 9], 500.0f);
        for (int32_t i = 10; i <= std::min(made, 63); ++i) ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
    }
}

} // namespace
