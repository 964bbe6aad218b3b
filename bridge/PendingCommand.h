// PendingCommand: the first bytes of a command whose end has not yet arrived;
// the next batch continues it. Process-wide; empty when nothing is pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PendingCommand {
public:
    static PendingCommand& instance();

    bool empty() const { return d_data.empty(); }
    std::size_t size() const { return d_data.size(); }
    const std::uint8_t* data() const { return d_data.data(); }
    void append(const std::uint8_t* bytes, std::size_t count) { d_data.insert(d_data.end(), bytes, bytes + count); }
    // Frees the bytes.
    void clear() { std::vector<std::uint8_t>().swap(d_data); }

private:
    std::vector<std::uint8_t> d_data;
};
