#pragma once
// What the tests of cipovar's windowed commands share: the headless harness with a plain
// application, and a temporary directory that is the current one while a test runs (the
// program opens files by their plain names, as the user types them).
#include "data/TempDir.h"
#include "tv/testing/Harness.h"

#include <filesystem>
#include <functional>
#include <string>

namespace app_test {

class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& path)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

struct WindowRig {
    // Runs a command handler under the harness's script.
    void Drive(const std::function<void()>& handler) {
        h.Drive([&] {
            handler();
            return 0;
        });
    }

    tv::testing::Harness h;
    testing_files::TempDir dir;
    CurrentDirectory cwd{dir.Path()};
};

} // namespace app_test
