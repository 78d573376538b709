#pragma once
// Whether a window's texts fit where it shows them, in the language in force: the title within
// the room its frame gives it; labels, buttons, check boxes and radio buttons within their
// views; static texts within their rows with no word cut; list items within their columns; no
// letter of a label under a control that sits in a gap of it, and a blank either side of that
// control; every hot letter (of labels, buttons and cluster items) once in the window. Each
// fault is one line that names the text, so a test prints them all at once.
#include "tv/Window.h"

#include <string>
#include <vector>

namespace tv::testing {

// Lists take their texts from operations that are not const, hence the window is not either.
std::vector<std::string> LayoutFaults(Window& window);

} // namespace tv::testing
