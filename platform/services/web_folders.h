#pragma once
// Folders of a browser page that outlive the page: a folder of the page's
// in-memory file system backed by the browser's IndexedDB. Only in a web
// build.
#include <string>

namespace plat {

// Makes `dir` (and its parents) and backs it by the browser's storage, then
// starts reading what was kept there into it. Call once per folder, before
// anything reads the folder.
void mount_persistent_folder(const std::string& dir);
// Whether every mounted folder has been read back (or found unreadable: the
// page then goes on with the folder as it is, and keeps nothing).
bool persistent_folders_ready();
// Hands the changes of every mounted folder to the browser's storage in the
// background, each change whole (one transaction). Changes made while a
// handing is under way go in one more handing after it.
void persist_folders();

}  // namespace plat
