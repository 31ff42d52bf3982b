#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite side of the store: one table of keys and values in a WAL database.
class StoreFile {
public:
    enum class Status {
        Ok,
        Damaged,   // not a database, or it fails its integrity check
        Unusable,  // cannot be opened or written (permissions, missing directory, ...)
    };
    struct Opened {
        std::unique_ptr<StoreFile> file;
        Status status = Status::Unusable;
        std::string error;
    };
    using Values = std::map<std::string, StoreValue, std::less<>>;
    using Entry = std::pair<std::string_view, const StoreValue*>;

    // Opens or creates the database at `path` and reads every stored value into `values`.
    static Opened Open(const std::filesystem::path& path, Values& values);
    // Reads every stored value of an existing database without writing anything to it.
    static Opened OpenForReading(const std::filesystem::path& path, Values& values);

    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Writes all entries in one commit; on failure nothing is written and `error` says why.
    bool Write(const std::vector<Entry>& entries, std::string& error);

private:
    StoreFile() = default;
    static Opened OpenWith(const std::filesystem::path& path, Values& values, bool readOnly);
    int CheckOwnLayout(std::string& error);
    int Setup(std::string& error);
    int CheckIntegrity(std::string& error);
    int SwitchToWal(std::string& mode);
    int Load(Values& values, std::string& error);
    int Exec(const char* sql, std::string* firstValue = nullptr);
    int WriteOne(std::string_view key, const StoreValue& value);
    int Fail(int rc, std::string_view what = {});

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string lastError_;
};

// Whether the system lets this process read and write `path`.
bool CanReadAndWrite(const std::filesystem::path& path);

}  // namespace engine
