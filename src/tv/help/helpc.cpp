// helpc: compiles a help source into the help file the help window reads.
//   helpc <source> <output>
// A broken source is reported as "<source>:<line>: error: <message>" and nothing is written;
// the output is replaced only once the whole file has been written.
#include "pc/files/FileReplace.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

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
    // Replaced as the programs save their files: a failed write leaves the old help file.
    const pc::FileResult saved = pc::ReplaceFile(
        outputPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (saved.Failed()) {
        std::cerr << "helpc: cannot write " << outputPath << ": " << std::strerror(saved.Error())
                  << "\n";
        return 2;
    }
    return 0;
}
