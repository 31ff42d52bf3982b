#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class StoreFile;

// One stored value; the alternative held is the key's kind.
using StoreValue = std::variant<int, float, std::string>;

// "int", "float" or "text".
std::string_view StoreKindName(const StoreValue& value);

// The exit code of a game whose data directory cannot be created or written.
inline constexpr int kStoreUnusableExitCode = 3;

// The persistent key-value store: every value lives in memory, and every write goes straight through
// to "store.sqlite3" in the data directory, committed before the write returns.
class Store {
public:
    struct OpenResult {
        std::unique_ptr<Store> store;  // empty when the data directory cannot be used
        std::string error;             // why, naming the directory or file
    };

    // Creates the directory when needed. A file that is not a sound database is moved aside and the
    // store starts empty; a directory that cannot be created or written is an error.
    static OpenResult Open(const std::filesystem::path& dataDir);
    // Reads the store of `dataDir` without writing to it: nothing is created, repaired or moved aside,
    // and the store keeps later writes in memory only. A missing file is an empty store.
    static OpenResult OpenForReading(const std::filesystem::path& dataDir);
    // A store that keeps its values in memory only.
    static std::unique_ptr<Store> InMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A read of a key that was never written, or that holds another kind, gives `def`. A saved value
    // of another kind is logged when first read so, and kept aside under another key (see Set) before
    // a write of the kind asked for replaces it.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    bool HasKey(std::string_view key) const;
    std::optional<StoreValue> Get(std::string_view key) const;
    // Every key, sorted by its bytes.
    std::vector<std::string> Keys() const;

    // A write replaces whatever the key held, of any kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // A write of the kind `value` holds.
    void Set(std::string_view key, StoreValue value);

    // True while some write has not reached the file yet (it failed and waits for the next write).
    bool HasUnsavedChanges() const { return !unsaved_.empty(); }
    // The database file, or an empty path for a store in memory.
    const std::filesystem::path& File() const { return path_; }

private:
    Store() = default;
    template <typename T>
    const T* Find(std::string_view key) const;
    // The key under which a saved value of another kind is kept when a write replaces it.
    std::string KeptAsideKey(std::string_view key, const StoreValue& old) const;

    std::map<std::string, StoreValue, std::less<>> values_;
    std::unique_ptr<StoreFile> file_;
    std::filesystem::path path_;
    // Keys whose last write failed; they are saved again with the next write.
    std::set<std::string, std::less<>> unsaved_;
    // Keys still holding the value read from the file, and those of them read as another kind.
    std::set<std::string, std::less<>> fromFile_;
    mutable std::set<std::string, std::less<>> misread_;
};

// The store the game reads and writes. Until the app sets one, an empty store in memory, so that code
// under test never touches the player's files.
Store& Prefs();
// Makes `store` the current one; an empty pointer goes back to a fresh store in memory.
void SetCurrentStore(std::unique_ptr<Store> store);

// The data directory when none is given: $XDG_DATA_HOME/lather, else ~/.local/share/lather; an empty
// path when neither variable names an absolute directory.
std::filesystem::path DefaultDataDir();

}  // namespace engine
