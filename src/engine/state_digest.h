#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// A 64-bit fingerprint of what a world shows and decides, one update at a
// time: two runs whose digests agree at every update went the same way.
// Values go in by their bytes (FNV-1a), so a float that differs in its last
// bit changes the digest; every piece of state adds itself.
class StateDigest {
public:
    void add_bytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    void add(uint64_t number) { add_bytes(&number, sizeof number); }
    void add(int64_t number) { add_bytes(&number, sizeof number); }
    void add(int32_t number) { add(static_cast<int64_t>(number)); }
    void add(uint32_t number) { add(static_cast<uint64_t>(number)); }
    void add(bool flag) { add(static_cast<uint64_t>(flag)); }
    void add(float number)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        add(bits);
    }
    void add(const glm::vec3& v)
    {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const glm::vec4& v)
    {
        add(v.x);
        add(v.y);
        add(v.z);
        add(v.w);
    }
    // The length first, so that "ab" + "c" and "a" + "bc" differ.
    void add(std::string_view text)
    {
        add(static_cast<uint64_t>(text.size()));
        add_bytes(text.data(), text.size());
    }

    uint64_t get() const { return value; }

private:
    uint64_t value = 0xcbf29ce484222325ull;
};
