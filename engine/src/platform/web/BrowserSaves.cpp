// Saves in the browser: the store's SQLite file lives in /saves, a file system in memory that the
// page mirrors into IndexedDB (cmake/web/shell.html mounts it and reads it back at start). Every
// change SQLite makes to a file there starts a mirroring as soon as the frame that wrote it returns
// to the browser, before that frame is shown, so a write the game reports done is in IndexedDB by
// the time the player could close the tab over it.
#include <emscripten.h>
#include <sqlite3.h>

#include <array>

#include "engine/store/Store.h"

namespace engine {
namespace {

// Mirrors /saves into IndexedDB once the current frame is over; writes during a mirroring start
// another after it. Module.latherSavesBusy() tells whether some change is not mirrored yet.
// clang-format off
EM_JS(void, MirrorSavesSoon, (), {
    let s = Module.latherSaves;
    if (!s) {
        s = Module.latherSaves = {dirty: false, queued: false, running: false, mirrored: 0, failed: 0};
        Module.latherSavesBusy = function() { return s.dirty || s.queued || s.running; };
        const start = function() {
            s.queued = false;
            // Another tab owns the save now: what this one still changes stays in memory.
            if (!s.dirty || s.running || s.stopped) return;
            s.dirty = false;
            s.running = true;
            FS.syncfs(false, function(error) {
                s.running = false;
                if (error) {
                    s.failed++;
                    s.dirty = true;
                    console.warn('lather: the saved game could not be written to IndexedDB:', error);
                } else {
                    s.mirrored++;
                }
                if (s.dirty && !error) start();
            });
        };
        s.start = start;
    }
    s.dirty = true;
    if (!s.queued && !s.running) {
        s.queued = true;
        queueMicrotask(s.start);
    }
});
// clang-format on

// SQLite's own file system, with every change to a file reported to MirrorSavesSoon. Files keep
// the base's methods but for the writing ones, so only a copy of each methods table is needed.
sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs mirroredVfs;

struct MethodsCopy {
    const sqlite3_io_methods* base = nullptr;
    sqlite3_io_methods copy{};
};
std::array<MethodsCopy, 4> methodCopies;

const sqlite3_io_methods& BaseMethods(sqlite3_file* file) {
    for (const MethodsCopy& m : methodCopies) {
        if (&m.copy == file->pMethods) return *m.base;
    }
    return *file->pMethods;
}

int MirroredWrite(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
    const int rc = BaseMethods(file).xWrite(file, data, size, offset);
    if (rc == SQLITE_OK) MirrorSavesSoon();
    return rc;
}

int MirroredTruncate(sqlite3_file* file, sqlite3_int64 size) {
    const int rc = BaseMethods(file).xTruncate(file, size);
    if (rc == SQLITE_OK) MirrorSavesSoon();
    return rc;
}

const sqlite3_io_methods* MirroredMethods(const sqlite3_io_methods* base) {
    for (MethodsCopy& m : methodCopies) {
        if (m.base == base) return &m.copy;
        if (!m.base) {
            m.base = base;
            m.copy = *base;
            m.copy.xWrite = MirroredWrite;
            m.copy.xTruncate = MirroredTruncate;
            return &m.copy;
        }
    }
    return nullptr;  // more kinds of file than SQLite has: left as they are
}

int MirroredOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = baseVfs->xOpen(baseVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) {
        if (const sqlite3_io_methods* mirrored = MirroredMethods(file->pMethods)) file->pMethods = mirrored;
    }
    return rc;
}

int MirroredDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    const int rc = baseVfs->xDelete(baseVfs, name, syncDirectory);
    if (rc == SQLITE_OK) MirrorSavesSoon();
    return rc;
}

}  // namespace
}  // namespace engine

// SQLite calls this from sqlite3_initialize (the browser build's SQLite is compiled with
// SQLITE_EXTRA_INIT naming it), so the mirrored file system is the default before any file opens.
extern "C" int lather_browser_saves_init(const char*) {
    using namespace engine;
    if (baseVfs) return SQLITE_OK;
    baseVfs = sqlite3_vfs_find(nullptr);
    if (!baseVfs) return SQLITE_ERROR;
    mirroredVfs = *baseVfs;
    mirroredVfs.zName = "lather-mirrored";
    mirroredVfs.xOpen = MirroredOpen;
    mirroredVfs.xDelete = MirroredDelete;
    return sqlite3_vfs_register(&mirroredVfs, 1);
}

// The page reads saved integers through this, as `lather store dump` does on the desktop; the
// browser test checks the coins kept over a reload with it.
extern "C" EMSCRIPTEN_KEEPALIVE int lather_store_int(const char* key) {
    return engine::Prefs().GetInt(key);
}
