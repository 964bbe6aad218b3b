// CommandGenerator: writes batches of create, update, call, static call and
// delete commands for the classes of ClassTable.h, every choice taken from a
// stream of bytes (the fuzzer's input, or a pseudo-random sequence).
//
// Records follow their class's layout; unless `validOnly` is set some are
// cut short, carry extra bytes, huge counts or a record of another class,
// and calls go to other keys or to method indices out of range. References
// go to the live objects of the kinds a field expects, to live objects of
// any kind, to dead identifiers, or to none.
//
// Object identifiers are 1..kMaxObjects; after each batch the generator
// learns from the object table which of them are alive and of what class.
#pragma once

#include "ClassTable.h"

#include "bridge/NativeManager.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fuzzing {

constexpr std::uint32_t kMaxObjects = 64;

// Where choices come from: the fuzzer's bytes (zeros once they run out), or
// a xorshift sequence.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : d_data(data), d_size(size) {}
    explicit Choices(std::uint64_t seed) : d_state(seed | 1), d_random(true) {}

    std::uint8_t byte()
    {
        if (d_random) {
            d_state ^= d_state << 13;
            d_state ^= d_state >> 7;
            d_state ^= d_state << 17;
            return static_cast<std::uint8_t>(d_state >> 24);
        }
        if (d_size == 0) return 0;
        --d_size;
        return *d_data++;
    }
    std::uint32_t below(std::uint32_t n) { return n == 0 ? 0 : word() % n; }
    std::uint32_t word()
    {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
        return w;
    }
    bool done() const { return !d_random && d_size == 0; }

private:
    const std::uint8_t* d_data = nullptr;
    std::size_t d_size = 0;
    std::uint64_t d_state = 0;
    bool d_random = false;
};

// Strings the generator writes: names of files that exist (an image, a
// font), of files that do not, image manager names, and malformed names.
struct StringPalette {
    std::vector<std::u16string> names;
};

class CommandGenerator {
public:
    CommandGenerator(Choices& choices, bool validOnly, const StringPalette& strings)
        : d_choices(choices), d_validOnly(validOnly), d_strings(strings)
    {
    }

    // Binds keys 1..N to the table's classes; call once per process.
    static void registerKeys()
    {
        const auto& table = classTable();
        for (std::size_t i = 0; i < table.size(); ++i)
            NativeManager::registerClassKey(static_cast<std::uint32_t>(i + 1), table[i].name);
    }
    static std::uint32_t keyOf(std::size_t classIndex) { return static_cast<std::uint32_t>(classIndex + 1); }

    // The class index of a live object, or -1.
    static int classOf(std::uint32_t id)
    {
        INativeObject* object = NativeManager::lookupObject(id);
        if (!object) return -1;
        const auto& table = classTable();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (NativeManager::classForKey(keyOf(i)) == object->d_header) return static_cast<int>(i);
        return -1;
    }

    // Relearns the live objects from the object table.
    void syncLive()
    {
        d_live.clear();
        for (std::uint32_t id = 1; id <= kMaxObjects; ++id) {
            const int c = classOf(id);
            if (c >= 0) d_live[id] = c;
        }
    }
    const std::map<std::uint32_t, int>& live() const { return d_live; }

    // Command writers; each adds one command to the batch being built.
    void create(std::size_t classIndex, std::uint32_t id)
    {
        put8(NativeManager::Create);
        put32(keyOf(classIndex));
        put32(id);
        d_live.emplace(id, static_cast<int>(classIndex));
        ++d_count;
    }
    void remove(std::uint32_t id)
    {
        put8(NativeManager::Delete);
        put32(id);
        d_live.erase(id);
        ++d_count;
    }
    // An update of `id` with a record of its class (or, when broken, of another).
    void update(std::uint32_t id, int classIndex)
    {
        const auto& table = classTable();
        if (!d_validOnly && d_choices.byte() % 16 == 0) classIndex = static_cast<int>(d_choices.below(table.size()));
        put8(NativeManager::Update);
        put32(id);
        const std::size_t start = d_batch.size();
        const char* record = table[classIndex].record;
        write(record ? record : "");
        mutate(start);
        ++d_count;
    }
    // A call of method `index` of key `classIndex` on `id`.
    void call(std::uint32_t id, std::size_t classIndex, std::uint32_t index)
    {
        const auto& methods = classTable()[classIndex].methods;
        put8(NativeManager::Call);
        put32(keyOf(classIndex));
        put32(id);
        put32(index);
        const std::size_t start = d_batch.size();
        write(index < methods.size() ? methods[index] : "");
        mutate(start);
        ++d_count;
    }
    void callStatic(std::size_t classIndex, std::uint32_t index)
    {
        const auto& statics = classTable()[classIndex].statics;
        put8(NativeManager::CallStatic);
        put32(keyOf(classIndex));
        put32(index);
        const std::size_t start = d_batch.size();
        write(index < statics.size() ? statics[index] : "");
        mutate(start);
        ++d_count;
    }

    // One command chosen by the bytes; false when the bytes say to end the batch.
    bool next()
    {
        const auto& table = classTable();
        const std::uint8_t op = d_choices.byte() % 16;
        if (op < 3) {
            const std::size_t c = d_choices.byte() % table.size();
            std::uint32_t id = 1 + d_choices.byte() % kMaxObjects;
            if (d_validOnly || d_choices.byte() % 8 != 0)
                for (std::uint32_t n = 0; n < kMaxObjects && d_live.count(id); ++n) id = 1 + id % kMaxObjects;
            if (d_live.count(id)) {
                // An identifier in use: the create is refused.
                put8(NativeManager::Create);
                put32(keyOf(c));
                put32(id);
                ++d_count;
            } else {
                create(c, id);
            }
        } else if (op < 4) {
            remove(d_live.empty() ? 1 + d_choices.byte() % kMaxObjects : pickLive());
        } else if (op < 9) {
            if (d_live.empty()) return true;
            const std::uint32_t id = pickLive();
            update(id, d_live[id]);
        } else if (op < 14) {
            if (d_live.empty()) return true;
            const std::uint32_t id = pickLive();
            // The object's own key mostly; any key else (Camera, Object3D,
            // the surfaces' keys serve several classes).
            std::size_t key = static_cast<std::size_t>(d_live[id]);
            if (d_choices.byte() % 2) key = d_choices.byte() % table.size();
            const std::size_t n = table[key].methods.size();
            std::uint32_t index = d_choices.byte() % (n + 1);
            if (d_validOnly && n > 0)
                index %= static_cast<std::uint32_t>(n);
            else if (!d_validOnly && d_choices.byte() == 255)
                index = d_choices.word();
            call(id, key, index);
        } else if (op < 15) {
            static const std::size_t manager = indexOf("morvane.scene3d.nativebuffered.ImageManager");
            callStatic(manager, d_choices.byte() % (d_validOnly ? 4 : 5));
        } else {
            return false;
        }
        return true;
    }

    // The batch built so far and its command count; reset() starts the next.
    const std::vector<std::uint8_t>& batch() const { return d_batch; }
    int count() const { return d_count; }
    void reset()
    {
        d_batch.clear();
        d_count = 0;
    }

    static std::size_t indexOf(const char* name)
    {
        const auto& table = classTable();
        for (std::size_t i = 0; i < table.size(); ++i)
            if (std::strcmp(table[i].name, name) == 0) return i;
        return 0;
    }

private:
    std::uint32_t pickLive()
    {
        auto it = d_live.begin();
        std::advance(it, d_choices.byte() % d_live.size());
        return it->first;
    }

    // Writes the fields of `layout`; returns where it stopped (the end, or
    // the ')' or ']' that closes a group).
    const char* write(const char* p)
    {
        bool last = false;  // the flag or string presence before a '('
        while (*p && *p != ')' && *p != ']') {
            const char c = *p++;
            switch (c) {
            case ' ':
                break;
            case 'b': {
                const std::uint8_t v = d_choices.byte();
                last = (v % 4) != 0;
                put8(d_validOnly || v < 240 ? std::uint8_t(last) : v);
                break;
            }
            case '?': {
                last = d_choices.byte() % 3 != 0;
                put8(last ? 1 : 0);
                break;
            }
            case 'i':
                put32(static_cast<std::uint32_t>(integer()));
                break;
            case 'u':
                put32(count(8));
                break;
            case 'z': {
                const std::uint32_t n = count(8);
                last = n != 0;
                const std::size_t at = d_batch.size();
                put32(n);
                if (d_validOnly && last && *p == '(') {
                    // A valid count covers what its group carries (the raster's
                    // cells, 12 bytes each): the group first, then the count.
                    p = write(p + 1);
                    if (*p) ++p;
                    const std::size_t cells = (d_batch.size() - at - 4) / 12;
                    const std::uint32_t bound = static_cast<std::uint32_t>(cells > 0 ? cells : 1);
                    for (int i = 0; i < 4; ++i) d_batch[at + i] = static_cast<std::uint8_t>(bound >> (8 * i));
                }
                break;
            }
            case 'f':
                putFloat(toFloat(real()));
                break;
            case 'd':
                putDouble(real());
                break;
            case 's':
                last = string(false);
                break;
            case 'n':
                last = string(true);
                break;
            case '(':
                p = last ? write(p) : skip(p);
                if (*p) ++p;
                break;
            case '[': {
                const std::uint32_t n = count(4);
                put32(n);
                // A huge count is written with a few entries only.
                const std::uint32_t written = n > 16 && !d_validOnly ? 2 : n;
                const char* end = p;
                for (std::uint32_t i = 0; i < written; ++i) end = write(p);
                if (written == 0) end = skip(p);
                p = *end ? end + 1 : end;
                break;
            }
            case 'X': {
                const std::uint32_t n = d_validOnly ? 2 + count(4) : count(4);
                put32(n);
                for (std::uint32_t i = 0; i < (n > 16 && !d_validOnly ? 2 : n); ++i) putDouble(real());
                break;
            }
            case 'x':
                put32(d_validOnly ? 0 : count(8));
                break;
            case 'R': {
                // Without a material display (a valid reference may be 0)
                // the library refuses what has no colour.
                const bool color = d_validOnly || d_choices.byte() % 3 != 0;
                put8(color ? 1 : 0);
                if (color) write("ffff");
                break;
            }
            case 'Q':
                primitives();
                break;
            case 'A': {
                const char kind = *p ? *p++ : 'o';
                const std::uint32_t n = count(6);
                put32(n);
                for (std::uint32_t i = 0; i < (n > 16 && !d_validOnly ? 2 : n); ++i) reference(kind);
                break;
            }
            default:
                reference(c);
                break;
            }
        }
        return p;
    }

    // Moves past a group without writing it; returns its closing bracket.
    static const char* skip(const char* p)
    {
        int depth = 0;
        for (; *p; ++p) {
            if (*p == '(' || *p == '[')
                ++depth;
            else if (*p == ')' || *p == ']') {
                if (depth == 0) return p;
                --depth;
            }
        }
        return p;
    }

    // A geometry display's counts, then its quad, triangle, line and point
    // records.
    void primitives()
    {
        std::uint32_t counts[4];
        for (std::uint32_t& n : counts) {
            n = count(3);
            put32(n);
        }
        for (int list = 0; list < 4; ++list)
            for (std::uint32_t i = 0; i < (counts[list] > 16 && !d_validOnly ? 1 : counts[list]); ++i) {
                write("m R ff ddd");
                for (int v = 0; v < 4 - list; ++v) write("ddd");
            }
    }

    // A count: usually below `small`, sometimes larger, and unless only
    // valid records are wanted sometimes huge.
    std::uint32_t count(std::uint32_t small)
    {
        const std::uint8_t v = d_choices.byte();
        if (v < 200) return v % small;
        if (v < 240 || d_validOnly) return v % 64;
        static const std::uint32_t huge[] = {0xFFFFFFFFu, 0x80000000u, 0x10000000u, 1u << 20, 65536, 4097};
        return huge[v % 6];
    }

    std::int32_t integer()
    {
        const std::uint8_t v = d_choices.byte();
        if (v < 192) return static_cast<std::int32_t>(v % 64) - 8;
        static const std::int32_t edge[] = {std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max(),
                                            -1,
                                            4096,
                                            100000,
                                            -100000};
        return edge[v % 6];
    }

    double real()
    {
        const std::uint8_t v = d_choices.byte();
        if (v < 160) return (static_cast<int>(v % 41) - 20) * 0.5;
        if (v < 200) return static_cast<double>(static_cast<std::int32_t>(d_choices.word())) / 65536.0;
        static const double edge[] = {0.0,
                                      -0.0,
                                      1e-9,
                                      1e9,
                                      1e300,
                                      -1e300,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(),
                                      3.4e38};
        if (d_validOnly) return edge[v % 6];
        return edge[v % 12];
    }

    // A double as the nearest float, infinite beyond float's range.
    static float toFloat(double v)
    {
        if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
        if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(v);
    }

    // Writes a string; true when it is not none. `paletteOnly`: a name
    // from the palette or none, for names that files are written to.
    bool string(bool paletteOnly)
    {
        const std::uint8_t v = d_choices.byte();
        if (v < 64 || d_strings.names.empty()) {
            put32(0);
            return false;
        }
        if (v >= 248 && !d_validOnly && !paletteOnly) {
            // Units straight from the bytes: unpaired surrogates, U+0000, any text.
            const std::uint32_t n = 1 + d_choices.byte() % 12;
            put32(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                put8(d_choices.byte());
                put8(d_choices.byte());
            }
            return true;
        }
        const std::u16string& s = d_strings.names[v % d_strings.names.size()];
        put32(static_cast<std::uint32_t>(s.size()));
        for (char16_t u : s) {
            put8(static_cast<std::uint8_t>(u & 0xFF));
            put8(static_cast<std::uint8_t>(u >> 8));
        }
        return true;
    }

    void reference(char kind)
    {
        // Valid records refer to a live object of the kind whenever there is
        // one (a raster's grid must resolve); 0 only when none lives.
        const std::uint8_t v = d_choices.byte();
        if (d_live.empty() || (v % 8 == 0 && !d_validOnly)) {
            put32(d_validOnly ? 0 : (v % 16 == 8 ? 1 + d_choices.byte() % (kMaxObjects + 8) : 0));
            return;
        }
        std::vector<std::uint32_t> fits;
        const auto kinds = referenceKinds(kind);
        for (const auto& [id, c] : d_live)
            for (const char* suffix : kinds) {
                const std::string name = classTable()[c].name;
                const std::size_t n = std::strlen(suffix);
                if (name.size() >= n && name.compare(name.size() - n, n, suffix) == 0) fits.push_back(id);
            }
        if (!fits.empty() && (v % 8 < 6 || d_validOnly)) {
            put32(fits[d_choices.byte() % fits.size()]);
            return;
        }
        if (d_validOnly && !kinds.empty()) {
            put32(0);
            return;
        }
        put32(pickLive());
    }

    // Unless only valid records are wanted, cuts the record written since
    // `start` short, or adds bytes after it.
    void mutate(std::size_t start)
    {
        if (d_validOnly) return;
        const std::uint8_t v = d_choices.byte();
        if (v < 224) return;
        if (v < 240) {
            const std::size_t length = d_batch.size() - start;
            d_batch.resize(start + (length ? d_choices.below(static_cast<std::uint32_t>(length)) : 0));
        } else {
            const std::uint32_t n = 1 + d_choices.byte() % 16;
            for (std::uint32_t i = 0; i < n; ++i) put8(d_choices.byte());
        }
    }

    void put8(std::uint8_t v) { d_batch.push_back(v); }
    void put32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) d_batch.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void putFloat(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put32(bits);
    }
    void putDouble(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        put32(static_cast<std::uint32_t>(bits));
        put32(static_cast<std::uint32_t>(bits >> 32));
    }

    Choices& d_choices;
    bool d_validOnly;
    const StringPalette& d_strings;
    std::vector<std::uint8_t> d_batch;
    int d_count = 0;
    std::map<std::uint32_t, int> d_live;  // identifier -> class index, as far as the batch knows
};

}  // namespace fuzzing
