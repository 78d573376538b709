#pragma once
// The memory viewer (command cmShowMemory): a read-only hexadecimal dump of the whole working
// memory, sixteen bytes a line, whatever chip size is set.
#include "data/WorkData.h"
#include "tv/ListViewer.h"

#include <string>

namespace tv {
class Application;
}

namespace app {

// One line of the dump: the address, the sixteen bytes in hexadecimal, and the same bytes as
// their code page 437 glyphs (control codes included, so the layout never shifts); 71 cells.
std::string MemoryLineText(const data::Image& buffer, int item);

class TMemoryList : public tv::ListViewer {
public:
    static constexpr int kLines = static_cast<int>(data::kWorkBufferSize / 16);

    TMemoryList(const tv::Rect& bounds, tv::ScrollBar* scrollBar, const data::Image& buffer);
    std::string GetText(int item, int maxWidth) override;

private:
    const data::Image& buffer_;
};

// The handler of cmShowMemory: shows the viewer modally in the application.
void ShowMemory(tv::Application& app, const data::WorkData& work);

} // namespace app
