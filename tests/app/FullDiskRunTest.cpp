// A run of the game on a disk that fills up (SQLite's fault injection, in this process): the
// notice shows over the screens while commits find no room and goes once one writes, and a run
// that still cannot write at quit names what is lost on stderr and exits 3.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "app/ScriptRunner.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "support/FullDiskVfs.h"
#include "support/TempDir.h"

namespace ry::test {
namespace {

FullDiskVfs* disk = nullptr;

// "disk plenty|full|none": room to spare, no room to grow a file, no room at all.
void AddDiskCommand(ScriptRunner& runner, Game&) {
    runner.AddCommand("disk", "disk plenty|full|none", [](ScriptArgs& a) {
        const std::string room = a.Word("ROOM");
        a.End();
        if (room != "plenty" && room != "full" && room != "none") a.Fail("no room " + room);
        disk->SetRoom(room == "plenty" ? DiskRoom::Plenty
                      : room == "full" ? DiskRoom::NoneToGrow
                                       : DiskRoom::None);
    });
}

struct RunCase {
    const char* name;
    const char* roomAtQuit;
    int status;
    int storedCoins;
};

TEST(FullDiskRun, TheNoticeShowsWhileNothingIsWrittenAndQuitSaysWhatIsLost) {
    for (const RunCase c :
         {RunCase{"room again before quit", "plenty", 0, 6000},
          RunCase{"still no room at quit", "none", kExitProgressNotSaved, 5000}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FullDiskVfs vfs;
        disk = &vfs;
        std::ostringstream out, err;
        {
            GameSetup setup;
            setup.dataDir = dir.path();
            setup.seed = 7;
            auto game = std::make_unique<Game>(setup, err);
            const std::string script =
                "set-pref int PlayerCurrentCoins 5000\n"
                "frames 2\n"
                "disk none\n"
                "set-pref int PlayerCurrentCoins 6000\n"
                "frames 1\n"
                "expect-text StorageNotice/Banner/NoticeTxt "
                "\"Storage full: progress is not being saved\"\n"
                "scene 2\n"
                "frames 2\n"
                "expect StorageNotice/Banner/NoticeTxt active\n"
                "pref PlayerCurrentCoins\n"
                "disk " +
                std::string(c.roomAtQuit) +
                "\n"
                "frames 2\n"
                "tree\n";
            EXPECT_EQ(RunScript(*game, script, out, err, AddDiskCommand), c.status) << err.str();
        }
        const std::string printed = out.str();
        EXPECT_NE(printed.find("PlayerCurrentCoins = 6000\n"), std::string::npos);
        // The tree is the last line printed.
        const std::string tree = printed.substr(printed.rfind('\n', printed.size() - 2) + 1);
        const bool noticeAtTheEnd = tree.find("\"name\":\"StorageNotice\"") != std::string::npos;
        if (c.status == 0) {
            EXPECT_EQ(err.str(), "");
            EXPECT_FALSE(noticeAtTheEnd) << "the notice stayed after a commit went through";
        } else {
            EXPECT_TRUE(noticeAtTheEnd);
            EXPECT_EQ(err.str().rfind("ramyard: progress not saved, the disk is full: ", 0), 0u)
                << err.str();
            EXPECT_NE(err.str().find("PlayerCurrentCoins"), std::string::npos) << err.str();
        }
        vfs.SetRoom(DiskRoom::Plenty);
        EXPECT_EQ(SqlitePreferenceStore::Open(dir / "prefs.db").store->GetInt("PlayerCurrentCoins"),
                  c.storedCoins);
        disk = nullptr;
    }
}

}  // namespace
}  // namespace ry::test
