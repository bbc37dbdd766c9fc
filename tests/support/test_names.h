#pragma once
// Readable names for table-driven tests: the case's own description, reduced to the letters and digits
// that GoogleTest accepts, and made unique by the row's index.

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace vemox::test {

inline std::string TestNameOf(std::string_view what, std::size_t index) {
    std::string name;
    bool upper = true;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name + "_" + std::to_string(index);
}

// For INSTANTIATE_TEST_SUITE_P: names each row after one of its text members, e.g.
// NameFrom<&ReadCase::what>().
template <auto Member>
struct NameFrom {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestNameOf(std::string_view(info.param.*Member), info.index);
    }
};

}  // namespace vemox::test
