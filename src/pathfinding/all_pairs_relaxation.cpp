#include "pathfinding/all_pairs_relaxation.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr size_t block_size = 32;    // k steps taken per pass over a row
constexpr size_t column_group = 32;  // columns the kernel keeps in registers at once
constexpr size_t rows_per_claim = 8; // rows a thread takes from the shared counter at a time
constexpr float unreachable = std::numeric_limits<float>::infinity();

// The steps of one row: for step s, `to[s]` is the row's distance to the
// step's k (as it stood at that step), `toward[s]` the row's move towards k,
// and `through[s]` row k as it stood at that step.
struct RowSteps {
    const float* to;
    const uint8_t* toward;
    const float* const* through;
    size_t count;
};

// Applies the steps to columns [0, width) of the row, width a multiple of the
// column group: for each column the steps come in order, as in the plain loop.
void relax_row_plain(float* __restrict row, uint8_t* __restrict moves, size_t width, RowSteps steps)
{
    for (size_t j = 0; j < width; j += column_group) {
        float d[column_group];
        uint8_t m[column_group];
        std::memcpy(d, row + j, sizeof d);
        std::memcpy(m, moves + j, sizeof m);
        for (size_t s = 0; s < steps.count; ++s) {
            const float to = steps.to[s];
            const uint8_t toward = steps.toward[s];
            const float* const through = steps.through[s] + j;
            for (size_t c = 0; c < column_group; ++c) {
                const float via = to + through[c];
                const bool shorter = via < d[c];
                d[c] = shorter ? via : d[c];
                m[c] = shorter ? toward : m[c];
            }
        }
        std::memcpy(row + j, d, sizeof d);
        std::memcpy(moves + j, m, sizeof m);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with AVX2, 32 columns in registers: four vectors of distances and
// one of moves. The moves stay in the order in which the comparison masks
// pack into bytes (groups of four columns: 0, 2, 4, 6, 1, 3, 5, 7) until they
// are stored.
__attribute__((target("avx2"))) void relax_row_avx2(float* __restrict row, uint8_t* __restrict moves, size_t width,
                                                     RowSteps steps)
{
    const __m256i packed_order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i column_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (size_t j = 0; j < width; j += column_group) {
        __m256 d0 = _mm256_loadu_ps(row + j), d1 = _mm256_loadu_ps(row + j + 8);
        __m256 d2 = _mm256_loadu_ps(row + j + 16), d3 = _mm256_loadu_ps(row + j + 24);
        __m256i m = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(moves + j)),
                                                packed_order);
        for (size_t s = 0; s < steps.count; ++s) {
            const __m256 to = _mm256_broadcast_ss(steps.to + s);
            const float* const through = steps.through[s] + j;
            const __m256 via0 = _mm256_add_ps(to, _mm256_loadu_ps(through));
            const __m256 via1 = _mm256_add_ps(to, _mm256_loadu_ps(through + 8));
            const __m256 via2 = _mm256_add_ps(to, _mm256_loadu_ps(through + 16));
            const __m256 via3 = _mm256_add_ps(to, _mm256_loadu_ps(through + 24));
            const __m256i shorter0 = _mm256_castps_si256(_mm256_cmp_ps(via0, d0, _CMP_LT_OQ));
            const __m256i shorter1 = _mm256_castps_si256(_mm256_cmp_ps(via1, d1, _CMP_LT_OQ));
            const __m256i shorter2 = _mm256_castps_si256(_mm256_cmp_ps(via2, d2, _CMP_LT_OQ));
            const __m256i shorter3 = _mm256_castps_si256(_mm256_cmp_ps(via3, d3, _CMP_LT_OQ));
            // min(via, d) is `via < d ? via : d` exactly.
            d0 = _mm256_min_ps(via0, d0);
            d1 = _mm256_min_ps(via1, d1);
            d2 = _mm256_min_ps(via2, d2);
            d3 = _mm256_min_ps(via3, d3);
            const __m256i shorter = _mm256_packs_epi16(_mm256_packs_epi32(shorter0, shorter1),
                                                       _mm256_packs_epi32(shorter2, shorter3));
            m = _mm256_blendv_epi8(m, _mm256_set1_epi8(char(steps.toward[s])), shorter);
        }
        _mm256_storeu_ps(row + j, d0);
        _mm256_storeu_ps(row + j + 8, d1);
        _mm256_storeu_ps(row + j + 16, d2);
        _mm256_storeu_ps(row + j + 24, d3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(moves + j), _mm256_permutevar8x32_epi32(m, column_order));
    }
}

bool with_avx2()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}

void relax_row(float* row, uint8_t* moves, size_t width, RowSteps steps)
{
    if (with_avx2()) {
        relax_row_avx2(row, moves, width, steps);
    } else {
        relax_row_plain(row, moves, width, steps);
    }
}
#else
void relax_row(float* row, uint8_t* moves, size_t width, RowSteps steps)
{
    relax_row_plain(row, moves, width, steps);
}
#endif

struct Relaxation {
    float* distances;
    uint8_t* moves;
    size_t n;
    size_t stride;

    float* row(size_t i) const { return distances + i * stride; }
    uint8_t* row_moves(size_t i) const { return moves + i * stride; }

    // The block's rows take its steps among themselves, each step k from row k
    // as it stands then, which is kept for the other rows: `kept` gets row k
    // at step k for every k of the block.
    void relax_block_rows(size_t k0, size_t k1, float* kept) const
    {
        for (size_t k = k0; k < k1; ++k) {
            float* const copy = kept + (k - k0) * stride;
            std::memcpy(copy, row(k), stride * sizeof(float));
            for (size_t r = k0; r < k1; ++r) {
                const float to = row(r)[k];
                if (r == k || to == unreachable) {
                    continue;
                }
                const uint8_t toward = row_moves(r)[k];
                const float* const through = copy;
                relax_row(row(r), row_moves(r), stride, RowSteps{&to, &toward, &through, 1});
            }
        }
    }

    // Any other row takes all of the block's steps: first on the block's own
    // columns, one step after another, which gives the row's distance to each
    // k as it stands at that step; then on the whole row in one pass.
    void relax_other_row(size_t i, size_t k0, size_t k1, const float* kept) const
    {
        const size_t width = k1 - k0;
        float own[block_size];
        uint8_t own_moves[block_size];
        std::memcpy(own, row(i) + k0, width * sizeof(float));
        std::memcpy(own_moves, row_moves(i) + k0, width);
        float to[block_size];
        uint8_t toward[block_size];
        const float* through[block_size];
        size_t count = 0;
        for (size_t s = 0; s < width; ++s) {
            if (own[s] == unreachable) {
                continue; // the plain loop skips it too: nothing through k can be shorter
            }
            to[count] = own[s];
            toward[count] = own_moves[s];
            through[count] = kept + s * stride;
            const float* const k_row = through[count] + k0;
            for (size_t c = 0; c < width; ++c) {
                const float via = to[count] + k_row[c];
                if (via < own[c]) {
                    own[c] = via;
                    own_moves[c] = toward[count];
                }
            }
            ++count;
        }
        if (count > 0) {
            relax_row(row(i), row_moves(i), stride, RowSteps{to, toward, through, count});
        }
    }
};

} // namespace

size_t relaxation_stride(size_t n)
{
    return (n + column_group - 1) / column_group * column_group;
}

bool relax_all_pairs(float* distances, uint8_t* moves, size_t n, size_t stride, const BuildControl& control)
{
    const Relaxation relaxation{distances, moves, n, stride};
    const size_t blocks = (n + block_size - 1) / block_size;
    std::vector<float> kept(block_size * stride);
    // Small tables are not worth a thread.
    const size_t threads = n < 256 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::barrier<> sync(static_cast<std::ptrdiff_t>(threads));
    std::atomic<size_t> next_row{0};
    std::atomic<bool> stopped{false};
    int reported = 0;

    auto work = [&](bool first) {
        for (size_t block = 0; block < blocks; ++block) {
            const size_t k0 = block * block_size, k1 = std::min(n, k0 + block_size);
            if (first) {
                if (control.cancelled()) {
                    stopped = true;
                } else {
                    relaxation.relax_block_rows(k0, k1, kept.data());
                    next_row = 0;
                }
            }
            sync.arrive_and_wait();
            if (stopped) {
                return;
            }
            for (;;) {
                const size_t begin = next_row.fetch_add(rows_per_claim);
                if (begin >= n) {
                    break;
                }
                for (size_t i = begin; i < std::min(n, begin + rows_per_claim); ++i) {
                    if (i < k0 || i >= k1) {
                        relaxation.relax_other_row(i, k0, k1, kept.data());
                    }
                }
            }
            sync.arrive_and_wait();
            const int percent = int((block + 1) * 100 / blocks);
            if (first && control.progress && percent / 10 > reported / 10) {
                reported = percent;
                control.progress(percent);
            }
        }
    };

    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&] { work(false); });
        } catch (const std::system_error&) {
            sync.arrive_and_drop(); // one thread fewer: the others share its rows
        }
    }
    work(true);
    helpers.clear(); // joins
    return !stopped;
}
