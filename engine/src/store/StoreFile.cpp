#include "store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

bool CanReadAndWrite(const std::filesystem::path& path) {
    return access(path.c_str(), R_OK | W_OK) == 0;
}

namespace {

// Long enough that another game on the same directory finishing a write or a checkpoint never
// reaches us as "database is locked".
constexpr int kBusyTimeoutMs = 10000;
constexpr int kWalRetryMs = 5;

// Our own code for a database whose tables are not the store's: the file belongs to something else.
constexpr int kForeignLayout = SQLITE_NOTADB;

// The log is copied into the database and cut back once it holds this many pages (of 4 KB), so that
// it stays small beside the store on a nearly full disk; SQLite's default lets it reach 4 MB.
constexpr int kCheckpointPages = 16;
constexpr int kLogSizeLimitBytes = kCheckpointPages * 4096;

// Every SQLite database starts with these 16 bytes.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// What is wrong with the file at `path` before SQLite opens it: a file that is not a plain file
// (opening a FIFO would wait forever), or one whose first bytes are not a database's. SQLite itself
// takes a file shorter than its header for an empty database and would write over it. An empty
// file is a new store.
std::string CheckBeforeOpening(const std::filesystem::path& path, StoreFile::Status& status) {
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(path, ec).type();
    if (kind == std::filesystem::file_type::not_found) return {};
    const auto target = std::filesystem::status(path, ec).type();
    if (target != std::filesystem::file_type::regular) {
        status = StoreFile::Status::Unusable;
        return "it is not a regular file";
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};  // SQLite says why
    char head[16] = {};
    in.read(head, sizeof head);
    if (std::string_view(head, static_cast<size_t>(in.gcount())) == kSqliteMagic) return {};
    status = StoreFile::Status::Damaged;
    return "it is not an SQLite database (" + std::to_string(size) + " bytes)";
}

// Whether the system lets this process read and write the file, its side files and its folder.
bool Accessible(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !CanReadAndWrite(path)) return false;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
    for (const char* side : {"-wal", "-shm"}) {
        const std::filesystem::path file(path.string() + side);
        if (std::filesystem::exists(file, ec) && !CanReadAndWrite(file)) return false;
    }
    return true;
}

// An SQLite URI naming `path` and nothing else: every byte but the unreserved ones and '/' is
// percent-encoded, so no part of a folder's name can read as a query or a fragment.
std::string FileUri(const std::filesystem::path& path, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?" + query;
}

StoreFile::Status Classify(int rc, const std::filesystem::path& path) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return StoreFile::Status::Damaged;
        // Trouble of the moment (another game's lock, a full disk): the file itself may be sound.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return StoreFile::Status::Unusable;
        default:
            // A damaged header also reads as "cannot open", "read-only" or "unsupported file format":
            // where the system lets us read and write the file and its folder, the fault is the file's.
            return Accessible(path) ? StoreFile::Status::Damaged : StoreFile::Status::Unusable;
    }
}

}  // namespace

StoreFile::Opened StoreFile::Open(const std::filesystem::path& path, Values& values) {
    return OpenWith(path, values, false);
}

StoreFile::Opened StoreFile::OpenForReading(const std::filesystem::path& path, Values& values) {
    return OpenWith(path, values, true);
}

StoreFile::Opened StoreFile::OpenWith(const std::filesystem::path& path, Values& values, bool readOnly) {
    Opened out;
    out.error = CheckBeforeOpening(path, out.status);
    if (!out.error.empty()) return out;
    std::unique_ptr<StoreFile> file(new StoreFile);
    file->path_ = path;
    // An absolute path: SQLite takes a name starting "file:" as a URI.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    std::string name = absolute.string();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::error_code ec;
    const bool hasLog = std::filesystem::exists(absolute.string() + "-wal", ec);
    if (readOnly && !hasLog) {
        // Without a write-ahead log the file alone holds every commit. A reader that opens it as
        // unchanging takes no locks and leaves no -wal and -shm behind, which an ordinary read-only
        // connection would (it cannot checkpoint, so it never removes them).
        name = FileUri(absolute, "immutable=1");
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(name.c_str(), &file->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        out.error = file->db_ ? sqlite3_errmsg(file->db_) : sqlite3_errstr(rc);
        out.status = readOnly ? Status::Unusable : Classify(rc, path);
        return out;
    }
    sqlite3_extended_result_codes(file->db_, 1);
    sqlite3_busy_timeout(file->db_, kBusyTimeoutMs);
    // Closing a database copies the log it had into it: not before we know the file is ours.
    if (hasLog) sqlite3_db_config(file->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    rc = file->CheckIntegrity(out.error);
    if (rc == SQLITE_OK) rc = file->CheckOwnLayout(out.error);
    if (rc == SQLITE_OK) sqlite3_db_config(file->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc == SQLITE_OK && !readOnly) rc = file->Setup(out.error);
    // A game stopped while it created the store leaves a database without the table: nothing saved yet.
    std::string tables;
    if (rc == SQLITE_OK && readOnly) {
        rc = file->Exec("SELECT name FROM sqlite_schema WHERE name = 'prefs'", &tables);
        if (rc != SQLITE_OK) out.error = file->lastError_;
    }
    if (rc == SQLITE_OK && (!readOnly || !tables.empty())) rc = file->Load(values, out.error);
    if (rc != SQLITE_OK) {
        out.status = Classify(rc, path);
        return out;
    }
    out.status = Status::Ok;
    out.file = std::move(file);
    return out;
}

StoreFile::~StoreFile() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

int StoreFile::CheckIntegrity(std::string& error) {
    std::string verdict;
    const int rc = Exec("PRAGMA integrity_check", &verdict);
    if (rc != SQLITE_OK) {
        error = lastError_;
        return rc;
    }
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        error = "integrity check failed: " + verdict;
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

// A database that holds anything besides the prefs table, or a prefs table of other columns, is
// another program's file; it is found out before anything (the switch to WAL) writes to it.
int StoreFile::CheckOwnLayout(std::string& error) {
    std::string others;
    int rc = Exec("SELECT group_concat(name, ', ') FROM sqlite_schema WHERE name <> 'prefs'", &others);
    if (rc == SQLITE_OK && !others.empty())
        rc = Fail(kForeignLayout, "it holds tables that are not the store's (" + others + ")");
    std::string columns;
    if (rc == SQLITE_OK)
        rc = Exec("SELECT group_concat(name || ':' || pk, ',') FROM pragma_table_info('prefs')", &columns);
    if (rc == SQLITE_OK && !columns.empty() && columns != "key:1,value:0")
        rc = Fail(kForeignLayout, "its prefs table is not the store's (columns " + columns + ")");
    if (rc != SQLITE_OK) error = lastError_;
    return rc;
}

int StoreFile::Setup(std::string& error) {
    std::string mode;
    int rc = SwitchToWal(mode);
    if (rc == SQLITE_OK && mode != "wal") rc = Fail(SQLITE_CANTOPEN, "cannot switch to the WAL journal");
    // In WAL mode NORMAL still commits each write to the log before returning, which is what
    // survives a killed process; only a power cut can lose the last commits.
    if (rc == SQLITE_OK) rc = Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = Exec(("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages)).c_str());
    if (rc == SQLITE_OK)
        rc = Exec(("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimitBytes)).c_str());
    if (rc == SQLITE_OK)
        rc = Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1)
        rc = Fail(SQLITE_READONLY, "the file is read-only");
    // Taking the write lock once proves that later writes can.
    if (rc == SQLITE_OK) rc = Exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec("COMMIT");
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
        if (rc == SQLITE_ERROR)
            rc = Fail(kForeignLayout, "its prefs table is not the store's");
        else if (rc != SQLITE_OK)
            rc = Fail(rc);
    }
    if (rc != SQLITE_OK) error = lastError_;
    return rc;
}

// Turning a new file to WAL needs it to itself, and SQLite returns "busy" at once instead of waiting
// when another game is opening the same file.
int StoreFile::SwitchToWal(std::string& mode) {
    int rc = SQLITE_OK;
    for (int waitedMs = 0; waitedMs <= kBusyTimeoutMs; waitedMs += kWalRetryMs) {
        mode.clear();
        rc = Exec("PRAGMA journal_mode=WAL", &mode);
        if ((rc & 0xff) != SQLITE_BUSY) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWalRetryMs));
    }
    return rc;
}

int StoreFile::Load(Values& values, std::string& error) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        rc = Fail(rc == SQLITE_ERROR ? kForeignLayout : rc, "cannot read the prefs table");
        error = lastError_;
        return rc;
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                const std::int64_t v = sqlite3_column_int64(select, 1);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    values[key] = static_cast<int>(v);
                else
                    Log::Warning("Store: ignoring '{}' in {}: {} is beyond a 32-bit integer", key,
                                 path_.string(), v);
                break;
            }
            case SQLITE_FLOAT:
                values[key] = static_cast<float>(sqlite3_column_double(select, 1));
                break;
            case SQLITE_TEXT:
                values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                          static_cast<size_t>(sqlite3_column_bytes(select, 1)));
                break;
            default:
                Log::Warning("Store: ignoring '{}' in {}: it holds no integer, float or text", key,
                             path_.string());
        }
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        Fail(rc);
        error = lastError_;
    }
    sqlite3_finalize(select);
    return rc;
}

bool StoreFile::Write(const std::vector<Entry>& entries, std::string& error) {
    int rc = SQLITE_OK;
    if (entries.size() == 1) {
        rc = WriteOne(entries.front().first, *entries.front().second);
    } else {
        rc = Exec("BEGIN IMMEDIATE");
        for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i)
            rc = WriteOne(entries[i].first, *entries[i].second);
        if (rc == SQLITE_OK) rc = Exec("COMMIT");
    }
    if (rc == SQLITE_OK) return true;
    error = lastError_;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

int StoreFile::WriteOne(std::string_view key, const StoreValue& value) {
    // Both texts outlive the step, so SQLite need not copy them.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 2, *f);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    rc = rc == SQLITE_DONE ? SQLITE_OK : Fail(rc);
    sqlite3_reset(upsert_);
    return rc;
}

int StoreFile::Exec(const char* sql, std::string* firstValue) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (firstValue && firstValue->empty()) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text) *firstValue = reinterpret_cast<const char*>(text);
        }
    }
    rc = rc == SQLITE_DONE ? SQLITE_OK : Fail(rc);
    sqlite3_finalize(stmt);
    return rc;
}

int StoreFile::Fail(int rc, std::string_view what) {
    lastError_ = what.empty() ? std::string(sqlite3_errmsg(db_)) : std::string(what);
    // "disk I/O error" alone does not say that the disk is full.
    const int systemError = sqlite3_system_errno(db_);
    if (what.empty() && systemError != 0 &&
        ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_CANTOPEN))
        lastError_ += std::string(" (") + std::strerror(systemError) + ")";
    return rc;
}

}  // namespace engine
