// Unpacking speed of archive members against memcpy and zlib's inflate, and packed sizes against gzip -9.
#include "content/jpeg/jpeg_encode.h"
#include "content/pack/lz_pack.h"
#include "player/resources/lz_unpack.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

// One archive file: its raw bytes and two packings made from them once, so each benchmark works on
// the same inputs.
struct Member {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> packed;   // lz_pack
    std::vector<uint8_t> deflated; // raw deflate at level 9, what gzip -9 stores
};

// A member set as the archive holds it: every member packed on its own.
struct MemberSet {
    // The totals are summed by member_set as members are added; label turns them into ratios.
    std::vector<Member> members;
    size_t bytes = 0, packed = 0, deflated = 0;
};

// Steps the caller's state in place and returns 15 bits of it (0 to 32767), so a sequence started
// from the same seed repeats on every run.
uint32_t lcg(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    return (*state >> 16) & 0x7FFF;
}

// A smooth sine pattern that changes with the seed, encoded as a JPEG at quality 90, so the
// picture members hold JPEG data.
std::vector<uint8_t> jpeg_picture(int width, int height, int seed) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = x / double(width), v = y / double(height);
            double a = std::sin(u * 9 + seed) + std::sin(v * 7 - seed * 0.3) + std::sin((u + v) * 5 + seed);
            double r = std::hypot(u - 0.4, v - 0.6);
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // Each channel is 127 plus at most 120 times a sine or cosine, inside 7 to 247, so the
            // uint8_t cast never wraps.
            p[0] = uint8_t(127 + 120 * std::sin(a * 2.0 + r * 8));
            p[1] = uint8_t(127 + 120 * std::sin(a * 1.5 + 2.0 + seed));
            p[2] = uint8_t(127 + 120 * std::cos(a + r * 12));
        }
    return jpeg_encode(rgb, width, height, 3, 90);
}

// A tracker module's shape: a header, patterns of sparse note events, then 8-bit samples
// (a looped bass tone, a decaying noise drum, a detuned pad).
std::vector<uint8_t> module_like(size_t sample_bytes) {
    // 96 zero header bytes, with the name at their start.
    std::vector<uint8_t> out(96, 0);
    memcpy(out.data(), "show module", 11);
    uint32_t state = 7;
    for (int pattern = 0; pattern < 24; ++pattern)
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 8; ++channel) {
                // Channels 0 and 1 play on every fourth row; any channel also plays when lcg gives
                // a multiple of 9. Each event is three bytes (0x20 | channel, a note from 0x30 to
                // 0x3B, an instrument from 1 to 4), and a zero byte ends every row.
                bool beat = (row % 4 == 0 && channel < 2) || (lcg(&state) % 9 == 0);
                if (!beat) continue;
                out.push_back(uint8_t(0x20 | channel));
                out.push_back(uint8_t(0x30 + (row / 4 + pattern) % 12));
                out.push_back(uint8_t(1 + channel % 4));
            }
            out.push_back(0);
        }
    // The sample bytes are split in three, dropping a remainder of up to two bytes: 300000 gives
    // three parts of 100000.
    size_t third = sample_bytes / 3;
    for (size_t i = 0; i < third; ++i) out.push_back(uint8_t(128 + 100 * std::sin(i * 2 * M_PI / 64)));
    for (size_t i = 0; i < third; ++i) {
        // The envelope restarts every 8000 samples, so the noise drum decays again and again
        // through its third.
        double envelope = std::exp(-double(i % 8000) / 1500.0);
        out.push_back(uint8_t(128 + int((int(lcg(&state) % 256) - 128) * envelope)));
    }
    for (size_t i = 0; i < third; ++i)
        out.push_back(
            uint8_t(128 + 60 * std::sin(i * 0.0513) + 50 * std::sin(i * 0.0521) + 10 * std::sin(i * 0.201)));
    return out;
}

// Window bits of -15 give raw deflate with no zlib header or checksum; the buffer is sized by
// deflateBound so a single Z_FINISH call fits, then it is cut to total_out.
std::vector<uint8_t> deflate_raw(const std::vector<uint8_t>& bytes) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, bytes.size()));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Takes the files by value and moves each into its Member, packing each one on its own as the
// archive does.
MemberSet member_set(std::vector<std::vector<uint8_t>> files) {
    MemberSet set;
    for (std::vector<uint8_t>& f : files) {
        Member m;
        m.bytes = std::move(f);
        m.packed = lz_pack(m.bytes.data(), m.bytes.size());
        m.deflated = deflate_raw(m.bytes);
        set.bytes += m.bytes.size();
        set.packed += m.packed.size();
        set.deflated += m.deflated.size();
        set.members.push_back(std::move(m));
    }
    return set;
}

// A function-local static, so the eight pictures (six 320x200, two 256x256) are encoded and packed
// on the first call only, before any benchmark's timed loop.
const MemberSet& pictures() {
    static MemberSet set = [] {
        std::vector<std::vector<uint8_t>> files;
        for (int i = 0; i < 8; ++i) files.push_back(jpeg_picture(i < 6 ? 320 : 256, i < 6 ? 200 : 256, i));
        return member_set(std::move(files));
    }();
    return set;
}

const MemberSet& module() {
    // One member: 300000 sample bytes after the header and pattern bytes.
    static MemberSet set = member_set({module_like(300000)});
    return set;
}

const MemberSet& show_archive() {
    static MemberSet set = [] {
        // A copy of the pictures set, so adding the module's members leaves pictures() unchanged.
        MemberSet all = pictures();
        const MemberSet& m = module();
        all.members.insert(all.members.end(), m.members.begin(), m.members.end());
        all.bytes += m.bytes;
        all.packed += m.packed;
        all.deflated += m.deflated;
        return all;
    }();
    return set;
}

// Argument 0 picks the pictures, 1 the module, and any other value both; DenseRange(0, 2) below
// and label's names follow this order.
const MemberSet& set_of(int64_t which) {
    return which == 0 ? pictures() : which == 1 ? module() : show_archive();
}

void label(benchmark::State& state, const MemberSet& set) {
    // Bytes processed count raw bytes, so every benchmark's throughput is in unpacked bytes; a
    // size_vs_gzip9 below 1 means lz_pack stored the set in fewer bytes than raw deflate at level
    // 9.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
    state.SetLabel(state.range(0) == 0 ? "pictures" : state.range(0) == 1 ? "module" : "pictures+module");
    state.counters["size_vs_gzip9"] = double(set.packed) / double(set.deflated);
    state.counters["packed_ratio"] = double(set.packed) / double(set.bytes);
}

void BM_lz_unpack(benchmark::State& state) {
    const MemberSet& set = set_of(state.range(0));
    // All members are unpacked end to end into one buffer, each at its own offset, since each was
    // packed on its own.
    std::vector<uint8_t> out(set.bytes);
    for (auto _ : state) {
        uint8_t* to = out.data();
        for (const Member& m : set.members) {
            lz_unpack(m.packed.data(), uint32_t(m.packed.size()), to, uint32_t(m.bytes.size()), "bench");
            to += m.bytes.size();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    label(state, set);
}

void BM_memcpy(benchmark::State& state) {
    const MemberSet& set = set_of(state.range(0));
    std::vector<uint8_t> out(set.bytes);
    for (auto _ : state) {
        uint8_t* to = out.data();
        for (const Member& m : set.members) {
            memcpy(to, m.bytes.data(), m.bytes.size());
            to += m.bytes.size();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    label(state, set);
}

void BM_zlib_inflate(benchmark::State& state) {
    const MemberSet& set = set_of(state.range(0));
    std::vector<uint8_t> out(set.bytes);
    // One stream is set up once and reset per member, so its setup is not timed for every member.
    z_stream z{};
    inflateInit2(&z, -15);
    for (auto _ : state) {
        uint8_t* to = out.data();
        for (const Member& m : set.members) {
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(m.deflated.data());
            z.avail_in = uInt(m.deflated.size());
            z.next_out = to;
            z.avail_out = uInt(m.bytes.size());
            // Anything but Z_STREAM_END means the member did not decode in full within its own
            // size.
            if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
            to += m.bytes.size();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    inflateEnd(&z);
    label(state, set);
}

void BM_lz_pack(benchmark::State& state) {
    const MemberSet& set = set_of(state.range(0));
    for (auto _ : state)
        for (const Member& m : set.members) benchmark::DoNotOptimize(lz_pack(m.bytes.data(), m.bytes.size()));
    label(state, set);
}

} // namespace

// Each benchmark runs with arguments 0, 1 and 2.
BENCHMARK(BM_lz_unpack)->DenseRange(0, 2);
BENCHMARK(BM_memcpy)->DenseRange(0, 2);
BENCHMARK(BM_zlib_inflate)->DenseRange(0, 2);
BENCHMARK(BM_lz_pack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
