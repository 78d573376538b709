#pragma once
// A text as a test's name: every character that may not stand in one becomes '_'
// ("prog-rise=5,settle=5" gives "prog_rise_5_settle_5").
#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

inline std::string TestName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

} // namespace test_support
