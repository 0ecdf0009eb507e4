// The controller's trace texts, byte for byte; each suite runs in a process of its own with its
// trace switch set (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "CoreControllerFixture.h"
#include "KitSwitch.h"

namespace {

// Captures what the controller prints on standard output or standard error while a test drives it
// through its update list or a registered element, then compares the text with expectations built
// from live ids. The update-list test compares its whole capture as one string, so an extra or
// reordered line fails it. The two element tests publish a delete, split the capture with LinesOf
// and count matching lines, so other trace lines are tolerated.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using ControllerOutputTrace = CoreControllerFixture;
// Three calls leave one entry: neither the repeated model nor the null brings a second "add
// object" line, and the size stays at 1.
TEST_F(ControllerOutputTrace, UpdateListAndEndOfTransactionLines) {
  ASSERT_SWITCH_SET("KelARXTracesLevel");
  KitModelObject_var model = KitModelObject::New({"a"});
  AddRegisteredElement(model, "n");
  // For id 1 this is " CTRL(c1)" and a newline. Its leading space adds to the one that ends
  // "EndTransaction{ ", hence two spaces there.
  const std::string c = " CTRL(c" + std::to_string(controller->GetId()) + ")\n";
  // Capturing starts after the registration, whose own output would otherwise enter the exact
  // comparison.
  testing::internal::CaptureStdout();
  controller->PutInUpdateList(model);
  controller->PutInUpdateList(model);
  controller->PutInUpdateList(nullptr);
  application->EndTransaction();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "KelNavigController::PutInUpdateList :" + c +
                         "KelNavigController::PutInUpdateList : _liste_update=NEW\n"
                         "KelNavigController::PutInUpdateList : add object of type=KitModelObject\n"
                         "KelNavigController::PutInUpdateList : _liste_update size=1\n"
                         "KelNavigController::PutInUpdateList :" +
                         c +
                         "KelNavigController::PutInUpdateList : _liste_update size=1\n"
                         "KelNavigController::PutInUpdateList : _liste_update size=1\n"
                         "KelNavigController::EndTransaction{ " +
                         c +
                         "KelNavigController::EndTransaction : liste_update size=1\n"
                         "KelNavigController::EndTransaction : 0 : to_be_updated=0\n"
                         "KelNavigController::EndTransaction : liste_elem size=1\n"
                         "KelNavigController::EndTransaction ( 1 ) to_be_updated=0\n"
                         "KelNavigController::EndTransaction : 1 : to_be_updated=0\n"
                         "KelNavigController::EndTransaction : liste_update=NULL\n"
                         "KelNavigController::EndTransaction} " +
                         c);
}

using ControllerFlowTrace = CoreControllerFixture;
TEST_F(ControllerFlowTrace, AnUnregisteredElementIsWrittenWithItsInstance) {
  ASSERT_SWITCH_SET("KelARXTracesInst");
  KelNavigInstance* instance = nullptr;
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a", "b"}), "n", &instance);
  // The id is read before the delete is published, so the instance is not touched after its
  // element is removed. Each identifier is followed by a space, giving "a b " and then one more
  // space before the view class.
  const std::string expected =
      "KelNavigController::RemoveElement : INST(i" + std::to_string(instance->GetId()) + ")=a b  CoreTestNode";
  testing::internal::CaptureStderr();
  element->PublishDelete();
  const std::vector<std::string> lines = LinesOf(testing::internal::GetCapturedStderr());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << ::testing::PrintToString(lines);
}

using ControllerArxTraces = CoreControllerFixture;
TEST_F(ControllerArxTraces, AddedAndRemovedLinesNameKeyElementAndInstance) {
  ASSERT_SWITCH_SET("ARX_TRACES");
  // Unlike in the tests above, capturing starts before the registration, because that is what
  // prints the "Added" line.
  testing::internal::CaptureStdout();
  KelNavigInstance* instance = nullptr;
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"Doc", "1"}), "n", &instance);
  const std::string id = std::to_string(instance->GetId());
  element->PublishDelete();
  const std::vector<std::string> lines = LinesOf(testing::internal::GetCapturedStdout());
  const std::string address = "0x[0-9a-f]+";
  for (const char* verb : {"Added", "Removed"}) {
    // Addresses differ from run to run, so any hexadecimal one matches, while the id is fixed. The
    // identifiers "Doc" and "1" are joined here without a separator.
    const std::regex line(std::string("^") + verb + " : " + address + "\\(ref\\) KitModelObject - " + address +
                          "\\(element\\) " + address + "\\(elementImpl\\) CoreTestNode " + address +
                          "\\(inst id=" + id + "\\) Doc1$");
    // regex_match has to cover the whole line, and each verb must occur exactly once.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, line); }), 1)
        << verb << " in " << ::testing::PrintToString(lines);
  }
}

}  // namespace
