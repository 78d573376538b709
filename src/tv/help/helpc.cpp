// helpc: compiles a help source into the help file the help window reads.
//   helpc <source> <output>
// A broken source is reported as "<source>:<line>: error: <message>" and nothing is written;
// the output is replaced only once the whole file has been written.
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: helpc <help source> <help file>\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << "helpc: cannot open " << sourcePath << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        std::cerr << "helpc: cannot read " << sourcePath << "\n";
        return 2;
    }
    const tv::HelpCompileResult result = tv::CompileHelpSource(text.str());
    if (result.error) {
        std::cerr << sourcePath << ":" << result.error->line << ": error: " << result.error->message
                  << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes = tv::EncodeHelpFile(result.entries);
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "helpc: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, outputPath, error);
    if (error) {
        std::cerr << "helpc: cannot replace " << outputPath << ": " << error.message() << "\n";
        std::remove(temporary.c_str());
        return 2;
    }
    return 0;
}
