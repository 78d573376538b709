#pragma once
// A program's message box, its lines in the box text format.
#include "app/console/BoxText.h"
#include "tv/Application.h"
#include "tv/MessageBox.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The application's help context as it was before a command, put back when the command ends,
// so that help and the status line no longer follow the command's last box.
class HelpContextKept {
public:
    explicit HelpContextKept(tv::Application& app) : app_(app), saved_(app.HelpCtx()) {}
    ~HelpContextKept() { app_.SetHelpCtx(saved_); }
    HelpContextKept(const HelpContextKept&) = delete;
    HelpContextKept& operator=(const HelpContextKept&) = delete;

private:
    tv::Application& app_;
    std::uint16_t saved_;
};

// A message box of `lines`, each centred, with the application's help context set to
// `context` so that F1 and the status line speak of this box.
inline std::uint16_t Box(tv::Application& app, std::uint16_t context, tv::BoxKind kind,
                         std::initializer_list<std::string_view> lines, unsigned buttons) {
    app.SetHelpCtx(context);
    return tv::MessageBox(app, kind, BoxText(lines), buttons);
}

// The same for lines made as the program runs.
inline std::uint16_t Box(tv::Application& app, std::uint16_t context, tv::BoxKind kind,
                         const std::vector<std::string>& lines, unsigned buttons) {
    app.SetHelpCtx(context);
    return tv::MessageBox(app, kind, BoxText(lines), buttons);
}

} // namespace app
