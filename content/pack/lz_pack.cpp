// The LZ packer: match finding over hash chains, a greedy or a cost-optimal parse, and the bit writer.
#include "content/pack/lz_pack.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace {

// What one step of the stream does; for a single byte, offset is the distance back (0: a zero byte).
enum TokenKind : uint8_t { TOKEN_LITERAL, TOKEN_SINGLE, TOKEN_SHORT, TOKEN_REPEAT, TOKEN_MATCH };

struct Token {
    TokenKind kind;
    uint32_t offset;
    uint32_t length;
};

struct Match {
    uint32_t length;
    uint32_t offset;
};

constexpr uint32_t MAX_MATCH = 1u << 16;
// A match at least this long is taken whole without weighing the positions inside it.
constexpr uint32_t NICE_MATCH = 256;
constexpr uint32_t HASH_BITS = 20;

struct MatchFinder {
    const uint8_t* data;
    size_t size;
    uint32_t depth;
    std::vector<int32_t> head;  // newest position of each 3-byte hash
    std::vector<int32_t> prev;  // the position before it with the same hash
    std::vector<int32_t> pairs; // newest position of each 2-byte pair
};

// Bits the stream spends on each kind of step.
uint32_t gamma_bits(uint32_t v) {
    return 2 * (uint32_t(std::bit_width(v)) - 1);
}
constexpr uint32_t LITERAL_BITS = 9;
constexpr uint32_t SINGLE_BITS = 7;
constexpr uint32_t SHORT_BITS = 11;
uint32_t repeat_bits(uint32_t length) {
    return 4 + gamma_bits(length);
}
uint32_t match_bits(uint32_t offset, uint32_t length) {
    return 2 + gamma_bits((offset >> 8) + 3) + 8 + gamma_bits(offset <= 127 ? length - 2 : length);
}

uint32_t hash3(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
}
uint32_t pair_key(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t n = 0;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

void finder_init(MatchFinder* finder, const uint8_t* data, size_t size, uint32_t depth) {
    finder->data = data;
    finder->size = size;
    finder->depth = depth;
    finder->head.assign(size_t(1) << HASH_BITS, -1);
    finder->prev.assign(size, -1);
    finder->pairs.assign(65536, -1);
}

void finder_insert(MatchFinder* finder, size_t i) {
    const uint8_t* p = finder->data + i;
    if (i + 2 <= finder->size) finder->pairs[pair_key(p)] = int32_t(i);
    if (i + 3 <= finder->size) {
        uint32_t h = hash3(p);
        finder->prev[i] = finder->head[h];
        finder->head[h] = int32_t(i);
    }
}

// Matches at i with rising lengths, each with the nearest offset that reaches its length.
void finder_find(MatchFinder* finder, size_t i, size_t end, std::vector<Match>* matches) {
    matches->clear();
    const uint8_t* data = finder->data;
    uint32_t limit = uint32_t(std::min<size_t>(MAX_MATCH, end - i));
    if (limit < 2) return;
    uint32_t best = 1;
    int32_t j = finder->pairs[pair_key(data + i)];
    if (j >= 0) {
        best = common_length(data + j, data + i, limit);
        matches->push_back({best, uint32_t(i - size_t(j))});
    }
    if (limit < 3) return;
    j = finder->head[hash3(data + i)];
    for (uint32_t steps = 0; j >= 0 && steps < finder->depth && best < limit; ++steps, j = finder->prev[j]) {
        if (data[j + best] != data[i + best]) continue;
        uint32_t length = common_length(data + j, data + i, limit);
        if (length > best) {
            best = length;
            matches->push_back({length, uint32_t(i - size_t(j))});
        }
    }
}

// The distance back (1..15) to an equal byte, 0 for a zero byte, -1 when neither exists.
int single_distance(const uint8_t* data, size_t i) {
    if (data[i] == 0) return 0;
    for (size_t d = 1; d <= 15 && d <= i; ++d)
        if (data[i - d] == data[i]) return int(d);
    return -1;
}

std::vector<Token> parse_greedy(const uint8_t* data, size_t size) {
    MatchFinder finder;
    finder_init(&finder, data, size, 32);
    std::vector<Token> tokens;
    std::vector<Match> matches;
    uint32_t last_offset = 0;
    size_t i = 0;
    while (i < size) {
        finder_find(&finder, i, size, &matches);
        uint32_t limit = uint32_t(std::min<size_t>(MAX_MATCH, size - i));
        uint32_t repeat =
            last_offset && last_offset <= i ? common_length(data + i - last_offset, data + i, limit) : 0;
        Token token{TOKEN_LITERAL, 0, 1};
        if (!matches.empty()) {
            Match m = matches.back();
            if (m.offset <= 127 && m.length <= 3)
                token = {TOKEN_SHORT, m.offset, m.length};
            else if (match_bits(m.offset, m.length) < LITERAL_BITS * m.length)
                token = {TOKEN_MATCH, m.offset, m.length};
        }
        if (repeat >= 2 && repeat >= token.length) token = {TOKEN_REPEAT, last_offset, repeat};
        if (token.kind == TOKEN_LITERAL) {
            int d = single_distance(data, i);
            if (d >= 0) token = {TOKEN_SINGLE, uint32_t(d), 1};
        }
        if (token.kind == TOKEN_MATCH) last_offset = token.offset;
        for (size_t k = 0; k < token.length; ++k) finder_insert(&finder, i + k);
        tokens.push_back(token);
        i += token.length;
    }
    return tokens;
}

// Shortest path over positions. The cost of what follows depends on the last offset a path leaves,
// so every position keeps its ARRIVALS cheapest paths that leave different last offsets.
constexpr int ARRIVALS = 4;

struct Arrival {
    uint32_t cost;        // bits from the start; UINT32_MAX: none
    uint32_t last_offset; // 0: no new-offset match yet
    Token token;          // the step that ends here
    uint8_t from;         // which arrival of the step's start position it extends
};

void arrival_offer(Arrival* slots, uint32_t cost, uint32_t last_offset, Token token, int from) {
    int worst = 0;
    for (int k = 0; k < ARRIVALS; ++k) {
        if (slots[k].cost != UINT32_MAX && slots[k].last_offset == last_offset) {
            if (cost < slots[k].cost) slots[k] = {cost, last_offset, token, uint8_t(from)};
            return;
        }
        if (slots[k].cost == UINT32_MAX ||
            (slots[worst].cost != UINT32_MAX && slots[k].cost > slots[worst].cost))
            worst = k;
    }
    if (slots[worst].cost == UINT32_MAX || cost < slots[worst].cost)
        slots[worst] = {cost, last_offset, token, uint8_t(from)};
}

// Parses data[begin, end) on from the last offset the block before left; matches may reach back to
// the start of the data but end within the block.
void parse_block(MatchFinder* finder, size_t begin, size_t end, uint32_t last_offset_in,
                 std::vector<Token>* out) {
    const uint8_t* data = finder->data;
    const size_t count = end - begin;
    std::vector<Arrival> arrivals((count + 1) * ARRIVALS, Arrival{UINT32_MAX, 0, {TOKEN_LITERAL, 0, 1}, 0});
    std::vector<Match> matches;
    arrivals[0].cost = 0;
    arrivals[0].last_offset = last_offset_in;

    auto offer = [&](size_t to, uint32_t cost, uint32_t last_offset, Token token, int from) {
        arrival_offer(&arrivals[(to - begin) * ARRIVALS], cost, last_offset, token, from);
    };

    size_t skip_to = begin;
    for (size_t i = begin; i < end; ++i) {
        if (i < skip_to) {
            finder_insert(finder, i);
            continue;
        }
        finder_find(finder, i, end, &matches);
        finder_insert(finder, i);
        const Arrival* here = &arrivals[(i - begin) * ARRIVALS];
        const uint32_t limit = uint32_t(std::min<size_t>(MAX_MATCH, end - i));
        int best = -1;
        for (int k = 0; k < ARRIVALS; ++k)
            if (here[k].cost != UINT32_MAX && (best < 0 || here[k].cost < here[best].cost)) best = k;
        const int single = single_distance(data, i);

        // Steps that keep the last offset go on from every arrival.
        bool jumped = false;
        for (int k = 0; k < ARRIVALS && !jumped; ++k) {
            const Arrival& a = here[k];
            if (a.cost == UINT32_MAX) continue;
            offer(i + 1, a.cost + LITERAL_BITS, a.last_offset, {TOKEN_LITERAL, 0, 1}, k);
            if (single >= 0)
                offer(i + 1, a.cost + SINGLE_BITS, a.last_offset, {TOKEN_SINGLE, uint32_t(single), 1}, k);
            for (const Match& m : matches) {
                if (m.offset > 127) break;
                for (uint32_t length = 2; length <= std::min(m.length, 3u); ++length)
                    offer(i + length, a.cost + SHORT_BITS, a.last_offset, {TOKEN_SHORT, m.offset, length}, k);
            }
            if (a.last_offset && a.last_offset <= i) {
                uint32_t repeat = common_length(data + i - a.last_offset, data + i, limit);
                if (repeat >= NICE_MATCH && k == best) {
                    offer(i + repeat, a.cost + repeat_bits(repeat), a.last_offset,
                          {TOKEN_REPEAT, a.last_offset, repeat}, k);
                    skip_to = i + repeat;
                    jumped = true;
                    break;
                }
                for (uint32_t length = 2; length <= std::min(repeat, NICE_MATCH - 1); ++length)
                    offer(i + length, a.cost + repeat_bits(length), a.last_offset,
                          {TOKEN_REPEAT, a.last_offset, length}, k);
            }
        }
        if (jumped || best < 0) continue;

        // A new offset replaces the last one, so only the cheapest arrival needs to try it.
        const uint32_t base = here[best].cost;
        if (!matches.empty() && matches.back().length >= NICE_MATCH) {
            Match m = matches.back();
            offer(i + m.length, base + match_bits(m.offset, m.length), m.offset,
                  {TOKEN_MATCH, m.offset, m.length}, best);
            skip_to = i + m.length;
            continue;
        }
        uint32_t shorter = 1;
        for (const Match& m : matches) {
            for (uint32_t length = std::max(shorter + 1, m.offset <= 127 ? 4u : 2u); length <= m.length;
                 ++length)
                offer(i + length, base + match_bits(m.offset, length), m.offset,
                      {TOKEN_MATCH, m.offset, length}, best);
            shorter = m.length;
        }
    }

    // Back from the cheapest arrival at the end.
    std::vector<Token> tokens;
    const Arrival* last = &arrivals[count * ARRIVALS];
    int k = 0;
    for (int j = 1; j < ARRIVALS; ++j)
        if (last[j].cost < last[k].cost) k = j;
    for (size_t at = count; at > 0;) {
        const Arrival& a = arrivals[at * ARRIVALS + k];
        tokens.push_back(a.token);
        at -= a.token.length;
        k = a.from;
    }
    out->insert(out->end(), tokens.rbegin(), tokens.rend());
}

// Blocks bound the memory of the arrivals; the match finder sees all the data before each block.
constexpr size_t PARSE_BLOCK = 1 << 18;

std::vector<Token> parse_optimal(const uint8_t* data, size_t size) {
    MatchFinder finder;
    finder_init(&finder, data, size, 256);
    std::vector<Token> tokens;
    uint32_t last_offset = 0;
    for (size_t begin = 0; begin < size; begin += PARSE_BLOCK) {
        size_t first = tokens.size();
        parse_block(&finder, begin, std::min(size, begin + PARSE_BLOCK), last_offset, &tokens);
        for (size_t t = first; t < tokens.size(); ++t)
            if (tokens[t].kind == TOKEN_MATCH) last_offset = tokens[t].offset;
    }
    return tokens;
}

// Tag bytes are reserved in the output at the moment their first bit is written, so they land
// exactly where the unpacker takes them.
struct BitWriter {
    std::vector<uint8_t> out;
    size_t tag = 0;
    int bits_left = 0;
};

void put_bit(BitWriter* w, uint32_t bit) {
    if (w->bits_left == 0) {
        w->tag = w->out.size();
        w->out.push_back(0);
        w->bits_left = 8;
    }
    --w->bits_left;
    if (bit) w->out[w->tag] |= uint8_t(1u << w->bits_left);
}

void put_byte(BitWriter* w, uint32_t byte) {
    w->out.push_back(uint8_t(byte));
}

// Each bit after the leading 1 goes out after a flag saying whether another one follows.
void put_gamma(BitWriter* w, uint32_t v) {
    for (int j = std::bit_width(v) - 2; j >= 0; --j) {
        put_bit(w, j > 0);
        put_bit(w, (v >> j) & 1);
    }
}

} // namespace

std::vector<uint8_t> lz_pack(const uint8_t* data, size_t size, LzParse parse) {
    std::vector<Token> tokens =
        parse == LzParse::greedy ? parse_greedy(data, size) : parse_optimal(data, size);
    BitWriter w;
    w.out.reserve(size + size / 8 + 16);
    size_t at = 0;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case TOKEN_LITERAL:
            put_bit(&w, 0);
            put_byte(&w, data[at]);
            break;
        case TOKEN_SINGLE:
            put_bit(&w, 1);
            put_bit(&w, 1);
            put_bit(&w, 1);
            for (int j = 3; j >= 0; --j) put_bit(&w, (t.offset >> j) & 1);
            break;
        case TOKEN_SHORT:
            put_bit(&w, 1);
            put_bit(&w, 1);
            put_bit(&w, 0);
            put_byte(&w, t.offset << 1 | (t.length - 2));
            break;
        case TOKEN_REPEAT:
            put_bit(&w, 1);
            put_bit(&w, 0);
            put_gamma(&w, 2);
            put_gamma(&w, t.length);
            break;
        case TOKEN_MATCH:
            put_bit(&w, 1);
            put_bit(&w, 0);
            put_gamma(&w, (t.offset >> 8) + 3);
            put_byte(&w, t.offset & 0xFF);
            put_gamma(&w, t.offset <= 127 ? t.length - 2 : t.length);
            break;
        }
        at += t.length;
    }
    put_bit(&w, 1); // the end: a short match with offset 0
    put_bit(&w, 1);
    put_bit(&w, 0);
    put_byte(&w, 0);
    return w.out;
}
