// A JSON document in a real terminal (tmux), edited while it is shown, as an editor saves it: a
// new file renamed over the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "BrowseScratch.h"
#include "BrowseTerminal.h"

namespace {

TEST(BrowseScreenJson, TheTreeFollowsTheFileAndKeepsTheLastGoodDocument) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed: apt-get install tmux";
  BrowseScratch scratch;
  scratch.Folder("settings");
  const auto save = [&scratch](const std::string& text) {
    scratch.File("doc.json.new", text);
    ASSERT_EQ(std::rename(scratch.Path("doc.json.new").c_str(), scratch.Path("doc.json").c_str()), 0);
  };
  save(R"({"garden": {"roses": 3, "tulips": 5}, "bench": true})");
  BrowseTerminal terminal(scratch.Path("doc.json"), scratch.Path("settings"));
  terminal.Start();
  ASSERT_TRUE(terminal.WaitFor("bench: true")) << terminal.Screen();
  terminal.Keys({"Down", "Right", "Down", "Down"});
  ASSERT_TRUE(terminal.WaitFor("roses: 3")) << terminal.Screen();
  ASSERT_TRUE(terminal.WaitFor("doc.json/garden/tulips")) << terminal.Screen();

  save(R"({"garden": {"roses": 3, "tulips": 7}, "bench": true})");
  ASSERT_TRUE(terminal.WaitFor("tulips: 7")) << terminal.Screen();
  std::string screen = terminal.Screen();
  EXPECT_EQ(screen.find("tulips: 5"), std::string::npos) << screen;
  EXPECT_NE(screen.find("roses: 3"), std::string::npos) << "the object stays open\n" << screen;
  EXPECT_NE(screen.find("doc.json/garden/tulips"), std::string::npos) << "the cursor stays on the value\n" << screen;

  save("{\"garden\": {\"roses\": 3,\n \"tulips\": }}");
  ASSERT_TRUE(terminal.WaitFor("doc.json:2:12: syntax error")) << terminal.Screen();
  screen = terminal.Screen();
  EXPECT_NE(screen.find("tulips: 7"), std::string::npos) << "the last good tree stays\n" << screen;
  EXPECT_NE(screen.find("doc.json/garden/tulips"), std::string::npos) << screen;
  // What needs a folder on disk says so rather than act on a path that does not exist.
  terminal.Keys({"i"});
  ASSERT_TRUE(terminal.WaitFor("only for folders, not in a JSON document")) << terminal.Screen();
  // The filter finds a value inside a closed object, in memory, and opens the object above it.
  terminal.Keys({"Left", "Left"});
  ASSERT_TRUE(terminal.WaitUntil([](const std::string& shown) { return shown.find("tulips") == std::string::npos; }))
      << terminal.Screen();
  terminal.Keys({"/"});
  terminal.Type("7");
  ASSERT_TRUE(terminal.WaitFor("tulips: 7")) << terminal.Screen();
  terminal.Keys({"Enter"});
  ASSERT_TRUE(terminal.WaitFor("doc.json/garden/tulips")) << terminal.Screen();
  terminal.Keys({"Escape", "q"});  // no filter kept for the next start
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();

  // The pager is given the document's file for a value, never a path made of its keys. (A file
  // that is not valid JSON at the start shows no tree: the program ends, saying why.)
  terminal.Start();
  EXPECT_EQ(terminal.WaitForExit(), 2) << terminal.Screen();
  save(R"({"garden": {"roses": 3}, "bench": true})");
  const std::string record = scratch.Path("pager-record");
  scratch.File("pager", "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" + record + "'\n");
  ASSERT_EQ(chmod(scratch.Path("pager").c_str(), 0755), 0);
  terminal.Start("PAGER=" + scratch.Path("pager"));
  ASSERT_TRUE(terminal.WaitFor("bench: true")) << terminal.Screen();
  terminal.Keys({"G"});
  ASSERT_TRUE(terminal.WaitFor("doc.json/bench")) << terminal.Screen();
  terminal.Keys({"Enter"});
  ASSERT_TRUE(terminal.WaitUntil([&](const std::string&) { return std::ifstream(record).good(); }))
      << terminal.Screen();
  std::ifstream given(record);
  const std::string arguments((std::istreambuf_iterator<char>(given)), std::istreambuf_iterator<char>());
  EXPECT_EQ(arguments, "[" + scratch.Path("doc.json") + "]\n");
  terminal.Keys({"q"});
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
}

}  // namespace
