// Where F12's screenshots and Shift+F12's recordings go: the folder a
// person looks in for pictures, not the folder the program was started in
// (which is / when started from the desktop's menu).
#pragma once

#include <string>

namespace window {

// The folder for screenshots and recordings: `chosen` (--shot-dir) when it
// is not empty; otherwise an "ossendra" folder in the pictures folder the
// desktop names (XDG_PICTURES_DIR in user-dirs.dirs, unless that is the home
// folder itself), else in ~/Pictures when that exists, else in the current
// folder. Nothing is created here.
std::string shot_folder(const std::string& chosen);

// Makes `folder` and the folders above it that are missing; an error text
// naming it and the reason, empty on success.
std::string make_folders(const std::string& folder);

}  // namespace window
