// Opening the store: missing directories are made, a damaged or foreign file is moved aside with
// its sidecars, and any other problem leaves the file where it is and names it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include <sqlite3.h>

#include "platform/store/SqlitePreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

using test::OpenClean;
using test::RunInChild;

TEST(SqlitePreferenceStore, CreatesMissingDirectories) {
    test::TempDir dir;
    // The store creates both levels below the temporary directory itself. Nothing calls Commit or
    // Save here: the value reaches the disk when the store is destroyed at the end of the block,
    // before the second open reads it.
    const fs::path path = dir / "a" / "b" / "prefs.db";
    {
        auto store = OpenClean(path);
        store->SetInt("RewardDay", 3);
    }
    EXPECT_EQ(OpenClean(path)->GetInt("RewardDay"), 3);
}

// A regular file where the directory should be stops writes even for root, which chmod
// would not.
TEST(SqlitePreferenceStore, UnusableDirectoryIsAnErrorNamingThePath) {
    test::TempDir dir;
    test::WriteBytes(dir / "not-a-dir", "x");
    // The first path has the regular file as its direct parent; the second would need a new
    // directory made beneath that file. Both contain the file's path, so the search below accepts
    // a message that names either the store or the obstacle.
    for (const fs::path& path :
         {dir / "not-a-dir" / "prefs.db", dir / "not-a-dir" / "sub" / "prefs.db"}) {
        SCOPED_TRACE(path.string());
        try {
            SqlitePreferenceStore::Open(path);
            ADD_FAILURE() << "opened a store under a regular file";
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what()).find((dir / "not-a-dir").string()),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(test::ReadBytes(dir / "not-a-dir"), "x");
}

// Builds a store file of several pages so that cutting it damages real data.
std::string WellFormedStoreBytes(const fs::path& scratch) {
    {
        auto store = OpenClean(scratch);
        for (int i = 0; i < 300; ++i) {
            // 300 values of 200 characters come to 60,000 bytes before keys and page overhead, and
            // neighbouring rows differ in their letter: key0 is all 'a', key27 all 'b'.
            store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
        store->Save();
    }
    // Read only after the block has closed the store: rows may sit in the "-wal" file until the
    // last connection folds them in, and this returns the main file alone.
    return test::ReadBytes(scratch);
}

// One way of spoiling a store. The name becomes part of the generated test's name, so it has to be
// unique and made of characters gtest accepts there.
struct DamageCase {
    const char* name;
    // Puts the damaged store at the path; returns the main file's bytes, if it is a file.
    std::function<std::optional<std::string>(const test::TempDir&, const fs::path&)> damage;
};

const DamageCase kDamageCases[] = {
    {"Garbage",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         std::string bytes;
         // A repeatable pattern that begins 0, 138, 25, so it cannot match the text that opens
         // every SQLite file. The largest product, 8191 * 7919, still fits an int.
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) % 251);
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"TruncatedDatabase",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         // The first half keeps SQLite's header, so the file still looks like a database from its
         // first bytes; only the later pages are gone.
         bytes.resize(bytes.size() / 2);
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"SchemaFromANewerBuild",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         // The user version is a big-endian four-byte number at offset 60. With its upper bytes
         // zero this makes it 99, while tables and rows stay whole, so the version alone has to
         // cause the refusal.
         bytes[63] = 99;  // low byte of the header's user version
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"DatabaseOfSomethingElse",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         bytes[63] = 0;  // without our user version, the tables are not ours to touch
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"TablesMissing",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // sqlite3_open by itself leaves a new file empty. Setting the version forces the first
         // page out, which gives a valid database with a version but no tables.
         sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return test::ReadBytes(path);
     }},
    {"DirectoryInTheWay",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         // The directory has no bytes to compare, hence the nullopt; the file inside shows instead
         // that the contents moved along with it.
         fs::create_directory(path);
         test::WriteBytes(path / "inside", "keep me");
         return std::nullopt;
     }},
};

void PrintTo(const DamageCase& damage, std::ostream* os) {
    *os << damage.name;
}

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsSidecarsAndAFreshStoreWorks) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    const auto original = GetParam().damage(dir, path);
    // Written after the damage, because some cases open or build databases of their own. SQLite
    // pairs sidecars with a database by name, so if these stayed behind they would belong to the
    // fresh prefs.db.
    test::WriteBytes(fs::path(path) += "-wal", "stale log");
    test::WriteBytes(fs::path(path) += "-shm", "stale index");

    {
        auto opening = SqlitePreferenceStore::Open(path);
        // The list has a fixed order: main file, "-wal", "-shm". The assertion is fatal because
        // the lines below index all three.
        ASSERT_EQ(opening.movedAside.size(), 3u) << opening.Notice();
        const fs::path& moved = opening.movedAside[0];
        EXPECT_EQ(moved.parent_path(), dir.path());
        EXPECT_EQ(moved.filename().string().rfind("prefs.db.corrupt-", 0), 0u) << moved;
        // The sidecars take the moved file's new name plus their old suffix, so the three still
        // belong together.
        EXPECT_EQ(opening.movedAside[1], fs::path(moved) += "-wal");
        EXPECT_EQ(opening.movedAside[2], fs::path(moved) += "-shm");
        for (const fs::path& file : opening.movedAside) EXPECT_TRUE(fs::exists(file)) << file;
        if (original) {
            EXPECT_EQ(test::ReadBytes(moved), *original);
        } else {
            EXPECT_EQ(test::ReadBytes(moved / "inside"), "keep me");
        }
        EXPECT_NE(opening.Notice().find(moved.string()), std::string::npos) << opening.Notice();
        EXPECT_NE(opening.whyMoved, "");

        auto& store = *opening.store;
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("LevelUnlocked", 6);
        store.Save();
        EXPECT_EQ(store.LastError(), "");
    }
    // A second open must find nothing to move, which shows that the replacement is a complete
    // store and not just one that worked while it was open.
    EXPECT_EQ(OpenClean(path)->GetInt("LevelUnlocked"), 6);
}

TEST(SqlitePreferenceStore, EachDamagedFileGetsItsOwnName) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    std::vector<fs::path> moved;
    for (const char* bytes :
         {"first garbage that is no database", "second garbage, no db either"}) {
        // The padding brings the files to 633 and 628 bytes, both above SQLite's smallest page
        // size of 512.
        test::WriteBytes(path, std::string(bytes) + std::string(600, '!'));
        auto opening = SqlitePreferenceStore::Open(path);
        // Just the main file moves: the store opened in the previous round was closed at the end
        // of its iteration, which removed its sidecars.
        ASSERT_EQ(opening.movedAside.size(), 1u);
        moved.push_back(opening.movedAside[0]);
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_EQ(test::ReadBytes(moved[0]).rfind("first", 0), 0u);
    EXPECT_EQ(test::ReadBytes(moved[1]).rfind("second", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lists the entries directly in dir that carry the moved-aside mark, sidecars included. The
// directory must exist, or the iterator throws.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            moved.push_back(entry.path());
    return moved;
}

// Processes that create one store at the same moment: the one that comes second waits for the
// first one's tables instead of taking its half-made file for a damaged one.
TEST(SqlitePreferenceStore, StoresCreatedAtOnceByManyProcessesAreOneStore) {
    test::TempDir dir;
    constexpr int kProcesses = 6;
    for (int round = 0; round < 8; ++round) {
        // Each round has a directory that does not exist yet, so the processes also race to create
        // it.
        const fs::path path = dir / ("round" + std::to_string(round)) / "prefs.db";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            pid_t pid = fork();
            if (pid == 0) {
                // The pipe is a starting gate: nobody writes to it, and read returns 0 once every
                // copy of the write end is closed. A child that kept its own copy would wait for
                // itself forever.
                close(go[1]);
                char byte;
                if (read(go[0], &byte, 1) != 0) _exit(3);  // released when the pipe closes
                try {
                    auto opening = SqlitePreferenceStore::Open(path);
                    if (!opening.movedAside.empty()) _exit(1);
                    opening.store->SetInt("Process" + std::to_string(p), p);
                    // A commit never waits for another writer; it is retried instead.
                    for (int attempt = 0; attempt < 5000; ++attempt) {
                        opening.store->Save();
                        // _exit skips the store's destructor, so the value counts only if this
                        // Save wrote it. The exit codes tell the failures apart: 1 a file was
                        // moved aside, 2 no save got through, 3 the gate failed, 4 an exception.
                        if (opening.store->LastError().empty()) _exit(0);
                        usleep(1000);
                    }
                    _exit(2);
                } catch (const std::exception& e) {
                    fprintf(stderr, "process %d: %s\n", p, e.what());
                    _exit(4);
                }
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": status " << status;
        }
        EXPECT_TRUE(MovedAside(path.parent_path()).empty()) << "round " << round;
        auto store = OpenClean(path);
        // The default of -1 tells a lost key from process 0, whose stored value is 0.
        for (int p = 0; p < kProcesses; ++p)
            EXPECT_EQ(store->GetInt("Process" + std::to_string(p), -1), p) << "round " << round;
    }
}

// Held by another process past the wait: an error naming the store, and the file untouched.
TEST(SqlitePreferenceStore, AStoreLockedTooLongIsAnErrorAndStaysWhereItIs) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    // The temporary store is destroyed at the end of this statement, which writes the value and
    // leaves no connection open when the holder arrives.
    OpenClean(path)->SetInt("PlayerCurrentCoins", 750);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // With a write-ahead log, BEGIN EXCLUSIVE alone would still let others read. Exclusive locking
    // mode, set before the first access, shuts them out altogether.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    try {
        SqlitePreferenceStore::Open(path, std::chrono::milliseconds(50));
        ADD_FAILURE() << "opened a store another process holds";
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("locked"), std::string::npos) << message;
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the file lock outlasts COMMIT, so it is the close that frees the
    // store for the reopen below.
    sqlite3_close(holder);

    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 750);
}

// A file the process cannot open (here: no descriptor left) is no damaged file.
TEST(SqlitePreferenceStore, AStoreThatCannotBeOpenedIsAnErrorAndStaysWhereItIs) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    OpenClean(path)->SetInt("PlayerCurrentCoins", 750);
    // Expectations that fail in a forked child do not reach the parent's results, so the outcome
    // travels as the exit status, with 0 for the expected refusal.
    enum Step : int { Refused = 0, Opened, OtherError };
    const int result = RunInChild([&]() -> int {
        // open returns the lowest free descriptor, and the limit is one above the highest number
        // allowed. If this yields 5, then 0 to 4 are taken and a limit of 5 leaves none to hand
        // out.
        const int lowest = open("/dev/null", O_RDONLY);
        if (lowest < 0) return OtherError;
        close(lowest);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Only the soft limit is lowered, so the process may raise it again without privileges.
        const rlimit generous = limit;
        limit.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &limit);
        try {
            SqlitePreferenceStore::Open(path);
            return Opened;
        } catch (const StoreError& error) {
            // The sanitizers' checks need descriptors of their own.
            setrlimit(RLIMIT_NOFILE, &generous);
            return std::string(error.what()).find(path.string()) != std::string::npos ? Refused
                                                                                      : OtherError;
        }
    });
    EXPECT_EQ(result, Refused);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 750);
}

}  // namespace
}  // namespace ry
