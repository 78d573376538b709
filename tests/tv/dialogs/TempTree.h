#pragma once
// A temporary directory tree for the file dialog's tests, removed again afterwards.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tv::testing {

class TempTree {
public:
    TempTree() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("tv-dialogs-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempTree() { std::filesystem::remove_all(root_); }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::string Path() const { return root_.string(); }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    void File(const std::string& relative, std::size_t size = 0) const {
        std::ofstream(root_ / relative, std::ios::binary) << std::string(size, 'x');
    }
    void Dir(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }

private:
    std::filesystem::path root_;
};

} // namespace tv::testing
