#pragma once
// The text of a program's message box: every line centred (character 3 before it), lines
// separated by a carriage return (character 13).
#include "tv/Application.h"
#include "tv/MessageBox.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace app {

inline std::string BoxText(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty()) {
            text += '\r';
        }
        text += '\x03';
        text += line;
    }
    return text;
}

// A message box of `lines`, each centred, with the application's help context set to
// `context` so that F1 and the status line speak of this box.
inline std::uint16_t Box(tv::Application& app, std::uint16_t context, tv::BoxKind kind,
                         std::initializer_list<std::string_view> lines, unsigned buttons) {
    app.SetHelpCtx(context);
    return tv::MessageBox(app, kind, BoxText(lines), buttons);
}

} // namespace app
