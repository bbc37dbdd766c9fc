#pragma once
// A contiguous, growing array of trivially copyable values. It grows with realloc rather than
// new-and-copy: for large blocks the C library can move the pages instead of copying the bytes, so
// growing does not need the old and the new block at once, and capacity not yet written costs no
// resident memory. Throws std::bad_alloc when memory runs out (the converter turns that into a code).

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace vemox {

template <class T>
class GrowableBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved with realloc");

public:
    GrowableBuffer() = default;
    ~GrowableBuffer() { std::free(m_data); }
    GrowableBuffer(const GrowableBuffer&) = delete;
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    GrowableBuffer(GrowableBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    GrowableBuffer& operator=(GrowableBuffer&& other) noexcept {
        if (this != &other) {
            std::free(m_data);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }

    std::size_t Size() const { return m_size; }
    // Values that the buffer holds room for before it grows (and may move).
    std::size_t Capacity() const { return m_capacity; }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }

    void PushBack(const T& value) {
        if (m_size == m_capacity) Reserve(m_size + 1);
        m_data[m_size++] = value;
    }

    // `count` values, their contents unset.
    void Resize(std::size_t count) {
        if (count > m_capacity) Reserve(count);
        m_size = count;
    }

    void Append(const T* values, std::size_t count) {
        if (count > m_capacity - m_size) Reserve(m_size + count);
        if (count > 0) std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }

    // Empties the buffer and gives its memory back.
    void Release() {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    // Makes sure that `count` values past the end are allocated and zero, without counting them: code
    // that reads ahead in fixed-size chunks may then load past the last value.
    void ZeroTail(std::size_t count) {
        if (count > m_capacity - m_size) Reserve(m_size + count);
        std::memset(m_data + m_size, 0, count * sizeof(T));
    }

private:
    void Reserve(std::size_t needed) {
        constexpr std::size_t kMaxCount = static_cast<std::size_t>(-1) / sizeof(T) / 2;
        if (needed > kMaxCount) throw std::bad_alloc();
        std::size_t capacity = m_capacity < 64 ? 64 : m_capacity * 2;
        if (capacity > kMaxCount) capacity = kMaxCount;
        if (capacity < needed) capacity = needed;
        void* grown = std::realloc(m_data, capacity * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace vemox
