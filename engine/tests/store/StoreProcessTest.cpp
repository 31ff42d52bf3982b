// Stores used by other processes: one killed in the middle of its writes, and two games sharing a
// data directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "store/StoreFiles.h"
#include "store/TempDir.h"

namespace engine {
namespace {

using namespace test;

constexpr int kWrites = 4000;
constexpr int kKeys = 700;  // fewer keys than writes: most writes replace a value, often of another kind

// Writes 0, 700 and 1400 all go to "key0". As 700 is not a multiple of 3, ValueOf gives them an
// int, a float and a text in turn.
std::string KeyOf(int i) {
    return "key" + std::to_string(i % kKeys);
}

// Depends only on its arguments, so the parent can work out what the child wrote from the
// acknowledged index alone. The quarter fractions are exact in a float at this size, which makes
// comparing with == reliable.
StoreValue ValueOf(int round, int i) {
    switch (i % 3) {
        case 0:
            return round * 100000 + i;
        case 1:
            return static_cast<float>(i) + 0.25f;
        default:
            return "round " + std::to_string(round) + " write " + std::to_string(i) + " \xF0\x9F\xA7\xBC";
    }
}

// The child: writes until killed, reporting the index of every write that has returned.
[[noreturn]] void RunWriter(const std::filesystem::path& dir, int round, int ackFd) {
    auto store = Store::Open(dir).store;
    if (!store) _exit(2);
    for (int i = 0; i < kWrites; ++i) {
        store->Set(KeyOf(i), ValueOf(round, i));
        if (store->HasUnsavedChanges()) _exit(3);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
}

// Reads acknowledgements until `count` reaches `target` or the pipe closes; they arrive in order.
bool ReadAcks(int fd, int target, int& count) {
    // count is both the number read and the next index expected: after 0, 1 and 2 it is 3. A
    // target of -1 is never reached, so that call reads until the pipe closes.
    int index = 0;
    while (count != target && read(fd, &index, sizeof index) == sizeof index)
        if (index != count++) return false;
    return true;
}

std::map<std::string, StoreValue> Contents(const Store& store) {
    std::map<std::string, StoreValue> contents;
    for (const std::string& key : store.Keys()) contents[key] = *store.Get(key);
    return contents;
}

TEST(StoreKilled, KeepsEveryWriteThatReturnedAndStaysSound) {
    TempDir dir;
    // The seed differs on each run and is shown with a failure, so that the same kill points can
    // be tried again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::map<std::string, StoreValue> expected;  // carried over: every round continues the same file

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            RunWriter(dir.path(), round, acks[1]);
        }
        // The parent must give up its own copy of the write end, or the later read up to the end
        // of the pipe would wait forever.
        close(acks[1]);
        int count = 0;
        bool inOrder =
            ReadAcks(acks[0], std::uniform_int_distribution<int>(1, kWrites * 5 / 8)(random), count);
        // The kill comes after 1 to 2500 acknowledgements out of 4000 writes. The pipe buffers
        // them, so the child may be well ahead or already finished, which is why exit code 0 is
        // accepted below.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Acknowledgements still in the pipe were written before the kill.
        inOrder = inOrder && ReadAcks(acks[0], -1, count);
        close(acks[0]);
        ASSERT_TRUE(inOrder);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writer failed with exit code " << WEXITSTATUS(status);
        const int lastAck = count - 1;

        ASSERT_EQ(IntegrityCheck(dir.path() / "store.sqlite3"), "ok");
        // Replayed in write order, so the last write to a key wins: after 1500 acknowledgements
        // "key0" holds the value of write 1400.
        for (int i = 0; i <= lastAck; ++i) expected[KeyOf(i)] = ValueOf(round, i);
        LogCapture log;
        auto store = Store::Open(dir.path()).store;
        ASSERT_TRUE(store);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        std::map<std::string, StoreValue> actual = Contents(*store);
        // The write under way at the kill may or may not have been committed.
        const int inFlight = lastAck + 1;
        // The child acknowledges each write before it starts the next, so at most one write is in
        // doubt. If the file has its new value, that becomes the expected one for this and later
        // rounds; otherwise the old value must still be there.
        if (inFlight < kWrites) {
            const auto inFile = actual.find(KeyOf(inFlight));
            if (inFile != actual.end() && inFile->second == ValueOf(round, inFlight))
                expected[KeyOf(inFlight)] = ValueOf(round, inFlight);
        }
        ASSERT_EQ(actual, expected);
    }
}

TEST(TwoGames, BothKeepWorkingOnOneDataDirectoryAndNothingIsLost) {
    TempDir dir;
    constexpr int kGames = 2;
    constexpr int kEach = 300;
    // Serves as a starting signal: no byte is sent, and both children wait in read until the last
    // write end is closed.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t games[kGames];
    for (int g = 0; g < kGames; ++g) {
        games[g] = fork();
        ASSERT_GE(games[g], 0);
        if (games[g] != 0) continue;
        // A child that kept its own write end open would wait for itself.
        close(start[1]);
        char go;
        (void)!read(start[0], &go, 1);  // both games start together, on an empty directory
        LogCapture log;
        Store::OpenResult opened = Store::Open(dir.path());
        if (!opened.store) {
            fprintf(stderr, "game %d: %s\n", g, opened.error.c_str());
            _exit(2);
        }
        Store* store = opened.store.get();
        for (int i = 0; i < kEach; ++i) {
            store->SetInt("game" + std::to_string(g) + "-" + std::to_string(i), i);
            // Both games keep overwriting this one key, while the numbered keys belong to one game
            // each.
            store->SetString("shared", "game " + std::to_string(g));
        }
        const bool clean = log.Count(LogLevel::Error) == 0 && log.Count(LogLevel::Warning) == 0;
        _exit(clean && !store->HasUnsavedChanges() ? 0 : 1);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t game : games) {
        int status = 0;
        waitpid(game, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game failed to write";
    }
    auto store = Store::Open(dir.path()).store;
    ASSERT_TRUE(store);
    // The default of -1 tells a missing key from the stored value 0.
    for (int g = 0; g < kGames; ++g)
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(store->GetInt("game" + std::to_string(g) + "-" + std::to_string(i), -1), i);
    // Either game may have written last, so only the common start of the text is checked.
    EXPECT_EQ(store->GetString("shared").substr(0, 5), "game ");
}

}  // namespace
}  // namespace engine
