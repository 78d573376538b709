#pragma once
// A C stream that is closed when it goes, for the files the menu program reads and writes.
#include <cstdio>
#include <memory>

namespace menuprog {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace menuprog
