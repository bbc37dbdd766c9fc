#pragma once
// The observation files of one conversion, in creation order. A source of many recordings creates tens
// of thousands, and a std::filesystem::path apiece keeps each of its parts in an allocation of its
// own (some 700 bytes a file): the list keeps the paths' characters one after the other instead, and
// makes a path when one is asked for.

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace vemox {

class OutputPaths {
public:
    class Iterator {
    public:
        // A path is made for each visit, not referred to: an input iterator to the older algorithms, a
        // forward one to the ranges.
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = std::filesystem::path;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::filesystem::path;

        Iterator() = default;
        std::filesystem::path operator*() const { return (*m_list)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_index == b.m_index; }

    private:
        friend class OutputPaths;
        Iterator(const OutputPaths& list, std::size_t index) : m_list(&list), m_index(index) {}

        const OutputPaths* m_list = nullptr;
        std::size_t m_index = 0;
    };
    using value_type = std::filesystem::path;
    using const_iterator = Iterator;
    using iterator = Iterator;

    OutputPaths() = default;
    OutputPaths(std::initializer_list<std::filesystem::path> paths) {
        for (const std::filesystem::path& path : paths) Add(path);
    }

    void Add(const std::filesystem::path& path) {
        m_characters += path.native();
        m_ends.push_back(m_characters.size());
    }
    void Clear() {
        m_characters.clear();
        m_ends.clear();
    }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::filesystem::path operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::filesystem::path(m_characters.substr(begin, m_ends[index] - begin));
    }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    friend bool operator==(const OutputPaths&, const OutputPaths&) = default;

private:
    std::filesystem::path::string_type m_characters;  // the native paths, one after the other
    std::vector<std::size_t> m_ends;                  // where each one ends in m_characters
};

}  // namespace vemox
