#pragma once

#include <array>
#include <cstdint>

namespace vellumark {

// A 32-byte key. Compared in constant time, and wiped from memory when a
// copy is dropped.
class DCASymmetricKey {
public:
    static constexpr int size = 32;

    DCASymmetricKey() = default;
    explicit DCASymmetricKey(const std::array<std::uint8_t, size>& bytes)
        : m_bytes(bytes)
    {
    }
    DCASymmetricKey(const DCASymmetricKey&) = default;
    DCASymmetricKey& operator=(const DCASymmetricKey&) = default;
    ~DCASymmetricKey();

    const std::uint8_t* data() const { return m_bytes.data(); }

    bool operator==(const DCASymmetricKey& other) const;

private:
    std::array<std::uint8_t, size> m_bytes {};
};

} // namespace vellumark
