/*
 * Keeps typed key-value settings in memory and, when a file is attached, writes changes through to
 * an SQLite database. Opening loads the stored values into values_, and reads are answered from
 * that map alone. Set changes the map before the file, so after a failed save the new value is
 * still readable; its key waits in unsaved_ until a later Set or the destructor writes it.
 * fromFile_ and misread_ follow loaded values that were read as another kind, so that replacing
 * one first copies it to a key of its own.
 */
#include "engine/store/Store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <type_traits>

#include "engine/core/Log.h"
#include "store/StoreFile.h"

namespace engine {
namespace {

constexpr const char* kFileName = "store.sqlite3";

// Time zero gives "19700101T000000Z": 16 characters without colons or spaces, so the stamp fits
// both a file name and a key.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Appends to the whole name, so "store.sqlite3" becomes "store.sqlite3-wal", the name under which
// SQLite looks for the log.
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.string() + std::string(suffix));
}

// Moves a damaged database, with its log, to "<file>.corrupt-<UTC time>" so that nothing the
// player had is deleted; SQLite finds the moved log under the moved name.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::error_code& ec) {
    const std::string stamp = ".corrupt-" + UtcStamp();
    std::filesystem::path aside = WithSuffix(path, stamp);
    // The stamp counts whole seconds and a rename replaces an existing target, so a second file in
    // the same second gets "-2".
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = WithSuffix(path, stamp + "-" + std::to_string(n));
    std::filesystem::rename(path, aside, ec);
    if (ec) return {};
    // A log left under the old name would lie beside the new database that Open creates next, so
    // failing to move it is reported through ec too.
    const auto wal = WithSuffix(path, "-wal");
    if (std::filesystem::exists(wal)) std::filesystem::rename(wal, WithSuffix(aside, "-wal"), ec);
    // A separate error code, so that this removal cannot overwrite the result of moving the log.
    std::error_code ignored;
    std::filesystem::remove(WithSuffix(path, "-shm"), ignored);
    return aside;
}

// A run against a read-only store leaves read-only side files; once the store is writable again they
// would keep it shut. SQLite rebuilds the index ("-shm") from the log; the log ("-wal") holds saved
// values, so it is only made writable again, and only when it is ours.
void RecoverSideFiles(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !CanReadAndWrite(path)) return;
    const std::filesystem::path index = WithSuffix(path, "-shm");
    // Removing a file needs write permission on its folder, not on the file, so a read-only index
    // can still go.
    if (std::filesystem::exists(index, ec) && !CanReadAndWrite(index) && std::filesystem::remove(index, ec))
        Log::Info("Store: removed the stale read-only {}", index.string());
    const std::filesystem::path log = WithSuffix(path, "-wal");
    struct stat info {};
    // Adds the owner's read and write bits and keeps the others: mode 0444 becomes 0644.
    if (std::filesystem::exists(log, ec) && !CanReadAndWrite(log) && stat(log.c_str(), &info) == 0 &&
        info.st_uid == geteuid() && chmod(log.c_str(), info.st_mode | S_IRUSR | S_IWUSR) == 0)
        Log::Info("Store: made the stale read-only {} writable again", log.string());
}

template <typename T>
constexpr std::string_view KindName() {
    if constexpr (std::is_same_v<T, int>) return "int";
    if constexpr (std::is_same_v<T, float>) return "float";
    return "text";
}

// Built on first call, so Prefs and SetCurrentStore share one pointer that is ready even during
// static initialization.
std::unique_ptr<Store>& Current() {
    static std::unique_ptr<Store> current;
    return current;
}

}  // namespace

// The cases follow the order of the alternatives in StoreValue: int first, float second. KindName
// must give the same words, since one warning prints both.
std::string_view StoreKindName(const StoreValue& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "text";
    }
}

// On failure the store is null and the text says why. Only a damaged file gets a second try, on an
// empty database after the old one is moved aside; any other trouble leaves the file where it is.
Store::OpenResult Store::Open(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return {nullptr, "no data directory: neither XDG_DATA_HOME nor HOME is set"};
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!ec && !std::filesystem::is_directory(dataDir, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) return {nullptr, "cannot create the data directory " + dataDir.string() + ": " + ec.message()};

    std::unique_ptr<Store> store(new Store);
    store->path_ = dataDir / kFileName;
    // Must come before the open, which would fail on side files it cannot write.
    RecoverSideFiles(store->path_);
    StoreFile::Opened opened = StoreFile::Open(store->path_, store->values_);
    if (opened.status == StoreFile::Status::Damaged) {
        opened.file.reset();
        const std::filesystem::path aside = MoveAside(store->path_, ec);
        if (ec)
            return {nullptr, "the store file " + store->path_.string() + " is damaged (" + opened.error +
                                 ") and cannot be moved aside: " + ec.message()};
        Log::Warning(
            "Store: {} is not a usable database ({}); moved it to {} and starting with an empty store",
            store->path_.string(), opened.error, aside.string());
        // Loading may have stored some rows before it met the damage.
        store->values_.clear();
        opened = StoreFile::Open(store->path_, store->values_);
    }
    if (opened.status != StoreFile::Status::Ok)
        return {nullptr, "cannot use the store file " + store->path_.string() + ": " + opened.error};
    store->file_ = std::move(opened.file);
    // The keys arrive in sorted order, so the end is the right hint for each insertion.
    for (const auto& entry : store->values_) store->fromFile_.insert(store->fromFile_.end(), entry.first);
    return {std::move(store), {}};
}

// Creates no directory and leaves file_ null, so a later Set on this store changes memory only.
// fromFile_ stays empty as well, so reads of another kind give no warning.
Store::OpenResult Store::OpenForReading(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return {nullptr, "no data directory: neither XDG_DATA_HOME nor HOME is set"};
    std::unique_ptr<Store> store(new Store);
    store->path_ = dataDir / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(store->path_, ec)) {
        // Nothing saved yet, where a directory could hold it.
        std::filesystem::path existing = dataDir;
        // Climbs to the nearest ancestor that exists. For /a/b/c with only /a present it stops at
        // /a: a directory there means an empty store, a plain file an error.
        while (existing.has_relative_path() && !std::filesystem::exists(existing, ec))
            existing = existing.parent_path();
        if (existing.has_relative_path() && !std::filesystem::is_directory(existing, ec))
            return {nullptr, "cannot read the data directory " + dataDir.string() + ": " + existing.string() +
                                 " is not a directory"};
        return {std::move(store), {}};
    }
    const StoreFile::Opened opened = StoreFile::OpenForReading(store->path_, store->values_);
    if (opened.status != StoreFile::Status::Ok)
        return {nullptr, "cannot read the store file " + store->path_.string() + ": " + opened.error};
    return {std::move(store), {}};
}

std::unique_ptr<Store> Store::InMemory() {
    return std::unique_ptr<Store>(new Store);
}

// Last try for changes whose save failed. The batch points into values_, which outlives this body,
// and a failure can only be logged because no caller is left to tell.
Store::~Store() {
    if (!file_ || unsaved_.empty()) return;
    std::vector<StoreFile::Entry> batch;
    for (const std::string& key : unsaved_) batch.emplace_back(key, &values_.find(key)->second);
    std::string error;
    if (!file_->Write(batch, error))
        Log::Error("Store: {} changes are lost, they could not be saved to {}: {}", unsaved_.size(),
                   path_.string(), error);
}

// Returns a pointer into values_, or null when the key is missing or holds another kind. Nothing
// is converted: a stored int 3 read as a float gives the default.
template <typename T>
const T* Store::Find(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const T* value = std::get_if<T>(&it->second);
    // insert reports true only the first time, so each key warns once. The mark it leaves in
    // misread_ is what makes Set keep the old value.
    if (!value && fromFile_.count(key) && misread_.insert(std::string(key)).second)
        Log::Warning(
            "Store: '{}' in {} holds {} where {} is read; it reads as the default and is kept "
            "aside before it is replaced",
            key, path_.string(), StoreKindName(it->second), KindName<T>());
    return value;
}

int Store::GetInt(std::string_view key, int def) const {
    const int* v = Find<int>(key);
    return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const {
    const float* v = Find<float>(key);
    return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

// True for a value of any kind, so a typed getter may still return its default.
bool Store::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Hands out the value with its kind and, unlike the typed getters, never marks the key as misread.
std::optional<StoreValue> Store::Get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Store::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

void Store::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Store::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Store::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// An int under "volume" moves to "volume.int-kept-" plus the stamp, with "-2" and so on while that
// key is taken.
std::string Store::KeptAsideKey(std::string_view key, const StoreValue& old) const {
    const std::string base = std::string(key) + "." + std::string(StoreKindName(old)) + "-kept-" + UtcStamp();
    std::string aside = base;
    for (int n = 2; values_.count(aside); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

void Store::Set(std::string_view key, StoreValue value) {
    // A saved value that the game read as another kind is not lost to the write: it goes, in the same
    // commit, to a key of its own.
    std::string keptAside;
    auto it = values_.find(key);
    // Text "0.5" read by GetFloat is kept when SetFloat replaces it, but not when SetString does,
    // as the kind then stays the same.
    if (it != values_.end() && misread_.count(key) && it->second.index() != value.index()) {
        keptAside = KeptAsideKey(key, it->second);
        Log::Warning("Store: replacing {} '{}' of {} by a {}; the old value is kept as '{}'",
                     StoreKindName(it->second), key, path_.string(), StoreKindName(value), keptAside);
        // The copy must be made before the assignment below; inserting into a map leaves `it`
        // valid.
        values_.emplace(keptAside, it->second);
    }
    if (it == values_.end())
        it = values_.emplace(std::string(key), std::move(value)).first;
    else
        it->second = std::move(value);
    // The value is no longer the file's, so later reads of another kind neither warn nor cause
    // another copy.
    if (const auto read = fromFile_.find(key); read != fromFile_.end()) fromFile_.erase(read);
    if (const auto read = misread_.find(key); read != misread_.end()) misread_.erase(read);
    if (!file_) return;

    // Changes that failed before go with this one, so the file catches up as soon as it can.
    std::vector<StoreFile::Entry> batch;
    for (const std::string& unsavedKey : unsaved_)
        if (unsavedKey != key) batch.emplace_back(unsavedKey, &values_.find(unsavedKey)->second);
    batch.emplace_back(it->first, &it->second);
    if (!keptAside.empty()) batch.emplace_back(keptAside, &values_.find(keptAside)->second);

    std::string error;
    if (file_->Write(batch, error)) {
        if (!unsaved_.empty())
            Log::Info("Store: saving to {} works again; {} kept changes are saved", path_.string(),
                      unsaved_.size());
        // Write commits all entries or none, so success covers every waiting key.
        unsaved_.clear();
        return;
    }
    // Checked before the key is added, so a run of failures logs only its first.
    if (unsaved_.empty())
        Log::Error(
            "Store: cannot save '{}' to {}: {}; keeping changes in memory and trying again with the next "
            "write",
            key, path_.string(), error);
    unsaved_.emplace(key);
    if (!keptAside.empty()) unsaved_.emplace(keptAside);
}

// The reference holds until SetCurrentStore replaces the store.
Store& Prefs() {
    std::unique_ptr<Store>& current = Current();
    if (!current) current = Store::InMemory();
    return *current;
}

// Destroys the previous store, which then tries to save what it still holds unsaved. After a null,
// the next Prefs call makes an empty in-memory store.
void SetCurrentStore(std::unique_ptr<Store> store) {
    Current() = std::move(store);
}

// Relative values count as unset, since they would depend on the working directory. The empty path
// returned when neither variable serves is what Open reports as an error.
std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "lather";
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".local" / "share" / "lather";
    return {};
}

}  // namespace engine
