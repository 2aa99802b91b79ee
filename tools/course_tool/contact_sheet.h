#pragma once
// course-tool sheet: a top view of every numbered level in a grid, each picture
// labelled with the level's number and title.

#include <string>
#include <vector>

namespace course_tool {

// args: OUT.png [--columns N] [--cell WxH]. `self` is this program, started once
// per level to draw it (each drawing needs an engine and a window of its own).
int ContactSheet(const std::string& self, const std::vector<std::string>& args);

}  // namespace course_tool
