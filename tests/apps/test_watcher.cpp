/*
 * Checks how a folder watcher gathers kernel events and when it hands them out as changed folders.
 * Files are really made and removed, but time is passed in: Drain reads the waiting events as of a
 * given moment and Take asks at a later one, so no test has to sleep out the delays. A folder must
 * be watched before its files change, and events must be drained before Take can give them.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "BrowseScratch.h"
#include "KelBrowseWatcher.h"

namespace {

using Clock = KelBrowseWatcher::Clock;
using std::chrono::milliseconds;

class BrowseWatcher : public testing::Test {
 protected:
  void SetUp() override {
    scratch.Folder("a/deep");
    scratch.Folder("b");
    root = KelBrowseEntry::NewRoot(scratch.Root(), false);
    a = root->FindChild("a") ? root->FindChild("a") : root->Children()[0].get();
    b = root->FindChild("b");
    deep = a->Children()[0].get();
  }
  // Waits (bounded) until the kernel has events for the watcher, then reads them at `now`.
  void DrainAt(KelBrowseWatcher& watcher, Clock::time_point now) {
    pollfd wait = {watcher.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 2000), 1) << "no event within two seconds";
    watcher.Drain(now);
  }
  // Plain pointers compare directly with the expected entries. They outlive the changes they came
  // from because the fixture's root still holds the entries.
  static std::vector<KelBrowseEntry*> Entries(const KelBrowseWatcher::Changes& changes) {
    std::vector<KelBrowseEntry*> entries;
    for (const KelBrowseEntry_var& e : changes.directories) entries.push_back(e.get());
    return entries;
  }

  BrowseScratch scratch;
  KelBrowseEntry_var root;
  KelBrowseEntry* a = nullptr;
  KelBrowseEntry* b = nullptr;
  KelBrowseEntry* deep = nullptr;
};

// With nothing pending the timeout is -1, poll's value for no limit. Two new files in one folder
// then give that folder once: the events are read at 0 ms, so 50 ms is too early and 100 ms is
// enough.
TEST_F(BrowseWatcher, ChangesAreHandedOutOnceQuiet) {
  KelBrowseWatcher watcher;
  watcher.WatchOnly({root.get(), a});
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(watcher.TimeoutMs(start), -1);
  scratch.File("a/one");
  scratch.File("a/two");
  DrainAt(watcher, start);
  EXPECT_EQ(watcher.TimeoutMs(start), 100);
  EXPECT_TRUE(watcher.Take(start + milliseconds(50)).directories.empty());  // not quiet yet
  const KelBrowseWatcher::Changes changes = watcher.Take(start + milliseconds(100));
  EXPECT_EQ(Entries(changes), std::vector<KelBrowseEntry*>{a});
  EXPECT_FALSE(changes.everything);
  EXPECT_TRUE(watcher.Take(start + milliseconds(200)).directories.empty());  // handed out once
}

TEST_F(BrowseWatcher, SteadyChangesAreHandedOutAfterHalfASecond) {
  KelBrowseWatcher watcher;
  watcher.Watch(a);
  const Clock::time_point start = Clock::now();
  // The events are read at 0, 90, 180, 270 and 360 ms, so no gap reaches the 100 ms of quiet. At
  // 450 the last is 90 ms old and nothing is handed out; at 500 the folder comes, 500 ms after the
  // first event and 140 after the last.
  for (int step = 0; step < 5; ++step) {
    scratch.File("a/f" + std::to_string(step));
    DrainAt(watcher, start + milliseconds(90 * step));
  }
  EXPECT_TRUE(watcher.Take(start + milliseconds(450)).directories.empty());
  EXPECT_EQ(Entries(watcher.Take(start + milliseconds(500))), std::vector<KelBrowseEntry*>{a});
}

// The removal shows up as a change in the father, which is watched as well; deep itself is neither
// listed nor watched afterwards.
TEST_F(BrowseWatcher, AWatchedFolderRemovedTellsItsFather) {
  KelBrowseWatcher watcher;
  watcher.WatchOnly({a, deep});
  const Clock::time_point start = Clock::now();
  scratch.Remove("a/deep");
  DrainAt(watcher, start);
  EXPECT_EQ(Entries(watcher.Take(start + milliseconds(100))), std::vector<KelBrowseEntry*>{a});
  EXPECT_FALSE(watcher.IsWatched(deep));
}

TEST_F(BrowseWatcher, WatchOnlyDropsTheOthers) {
  KelBrowseWatcher watcher;
  watcher.WatchOnly({a, b});
  watcher.WatchOnly({b});
  EXPECT_FALSE(watcher.IsWatched(a));
  EXPECT_TRUE(watcher.IsWatched(b));
  const Clock::time_point start = Clock::now();
  // The file in a is made first: once b's event can be read, an event from a would be waiting too
  // and would show up below.
  scratch.File("a/unseen");
  scratch.File("b/seen");
  DrainAt(watcher, start);
  EXPECT_EQ(Entries(watcher.Take(start + milliseconds(100))), std::vector<KelBrowseEntry*>{b});
}

TEST_F(BrowseWatcher, OutOfWatchesTheRestIsReadOnATimer) {
  // One watch at most: a takes it and b is left to a timer of about 2 seconds, though IsWatched
  // still holds for b. At 2100 ms b is handed out although nothing changed in it.
  KelBrowseWatcher watcher(1);
  const Clock::time_point start = Clock::now();
  watcher.WatchOnly({a, b});
  EXPECT_TRUE(watcher.Degraded());
  EXPECT_TRUE(watcher.IsWatched(b));
  const int timeout = watcher.TimeoutMs(start);
  EXPECT_GT(timeout, 1900);
  EXPECT_LE(timeout, 2000);
  EXPECT_EQ(Entries(watcher.Take(start + milliseconds(2100))), std::vector<KelBrowseEntry*>{b});
  watcher.WatchOnly({a});
  EXPECT_FALSE(watcher.Degraded());
}

TEST_F(BrowseWatcher, AnOverflowedQueueAsksForEverything) {
  KelBrowseWatcher watcher;
  watcher.Watch(b);
  // More events than the kernel queues by default (16384), none read meanwhile.
  for (int i = 0; i < 9000; ++i) {
    // Each turn makes and removes a file, which is at least two events: 9000 x 2 = 18000, past the
    // 16384 that fit.
    const std::string name = scratch.Path("b/" + std::to_string(i));
    std::ofstream{name};
    std::remove(name.c_str());
  }
  const Clock::time_point start = Clock::now();
  DrainAt(watcher, start);
  const KelBrowseWatcher::Changes changes = watcher.Take(start + milliseconds(100));
  EXPECT_TRUE(changes.everything);
}

TEST_F(BrowseWatcher, RenamesWithinAFolderAreToldWithTheirNames) {
  KelBrowseWatcher watcher;
  watcher.Watch(a);
  watcher.Watch(b);
  scratch.File("a/old");
  const Clock::time_point start = Clock::now();
  DrainAt(watcher, start);
  // The creation of old is taken and dropped here, so that the later changes come from the renames
  // alone.
  watcher.Take(start + milliseconds(1000));
  ASSERT_EQ(std::rename(scratch.Path("a/old").c_str(), scratch.Path("a/new").c_str()), 0);
  ASSERT_EQ(std::rename(scratch.Path("a/new").c_str(), scratch.Path("b/moved").c_str()), 0);  // to another: no rename
  const Clock::time_point later = Clock::now();
  DrainAt(watcher, later);
  const KelBrowseWatcher::Changes changes = watcher.Take(later + milliseconds(1000));
  ASSERT_EQ(changes.renames.size(), 1u);
  EXPECT_EQ(changes.renames[0].directory.get(), a);
  EXPECT_EQ(changes.renames[0].from, "old");
  EXPECT_EQ(changes.renames[0].to, "new");
  EXPECT_NE(std::find(changes.directories.begin(), changes.directories.end(), KelBrowseEntry_var(b)),
            changes.directories.end());
}

}  // namespace
