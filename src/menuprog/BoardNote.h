#pragma once
// The note about the selected port on the menu's bottom row (the simulated board, a port that
// could not be used) fitted into the room there, whole: a path too long for it keeps its first
// folder and its file name ("/home/.../parport0"); only a note still too long then ends with
// "..." after its last whole word.
#include <cstddef>
#include <string>

namespace menuprog {

std::string FittedNote(std::string note, std::size_t room);

} // namespace menuprog
