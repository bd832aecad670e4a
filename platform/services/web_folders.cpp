#include "platform/services/web_folders.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The state lives on the page's module: `read` turns true when the folders
// are read back; until then nothing is written back, or an empty folder
// would replace what the browser kept.
EM_JS(void, web_folders_mount, (const char* dir), {
    var state = Module.persistentFolders = Module.persistentFolders || {read: false, busy: false, again: false};
    var path = UTF8ToString(dir);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.warn('saved data could not be read back: ' + err);
        state.read = true;
    });
});

EM_JS(int, web_folders_read, (), {
    return Module.persistentFolders && Module.persistentFolders.read ? 1 : 0;
});

EM_JS(void, web_folders_persist, (), {
    var state = Module.persistentFolders;
    if (!state || !state.read) return;
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    var done = function(err) {
        if (err) console.warn('saved data could not be kept: ' + err);
        if (state.again) {
            state.again = false;
            FS.syncfs(false, done);
            return;
        }
        state.busy = false;
        if (Module.onPersisted) Module.onPersisted(!err);
    };
    FS.syncfs(false, done);
});

namespace plat {

void mount_persistent_folder(const std::string& dir) { web_folders_mount(dir.c_str()); }
bool persistent_folders_ready() { return web_folders_read() != 0; }
void persist_folders() { web_folders_persist(); }

}  // namespace plat
#endif
