// Commands and their father chain, the application's end of transaction, errors and reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelApplication.h"
#include "KelCommand.h"
#include "KelError.h"
#include "KelErrorReport.h"
#include "KelModule.h"
#include "KelNotification.h"
#include "KelRecord.h"

namespace {

// Checks several small platform services, each through what it leaves behind: strings appended by
// helpers, reports collected by a listener, or text printed on the error stream. Comparing whole
// vectors checks order and number of calls at once. The handler logs each notification it receives
// and answers with its flag, 0 letting the notification go on to the father. Commands are created
// with new and ended through KelCommandDeletion, after which no live object may remain.
class Handler : public KelCommand {
 public:
  Handler(KelCommand* father, std::vector<std::string>* seen, bool handles)
      : KelCommand(father, "handler"), _seen(seen), _handles(handles) {}

 protected:
  int HandleNotification(KelCommand* sender, KelNotification*) override {
    _seen->push_back(std::string(GetName()) + (_handles ? " handled" : " passed") + " from " + sender->GetName());
    return _handles;
  }

 private:
  std::vector<std::string>* _seen;
  bool _handles;
};

TEST(Commands, ANotificationTravelsUpTheFatherChainUntilHandled) {
  std::vector<std::string> seen;
  auto* top = new Handler(nullptr, &seen, true);
  auto* middle = new Handler(top, &seen, false);
  auto* leaf = new KelCommand(middle, "leaf");
  EXPECT_EQ(leaf->GetFather(), middle);
  KelNotification n;
  // The sender stays the leaf at each level, which is why both handlers report "from leaf".
  leaf->ReceiveNotification(leaf, &n);
  EXPECT_EQ(seen, (std::vector<std::string>{"handler passed from leaf", "handler handled from leaf"}));

  // A deleted father leaves its children without one.
  KelCommandDeletion(middle);
  EXPECT_EQ(leaf->GetFather(), nullptr);
  KelCommandDeletion(leaf);
  KelCommandDeletion(top);
  EXPECT_EQ(KelLiveObjectReport(), "");
}

// Passed as client data to the subscriptions. Setting `other` asks the next call to cancel that
// command's subscription; it is cleared afterwards so the cancel happens once.
struct Calls {
  std::vector<std::string> seen;
  KelApplication* app = nullptr;
  KelCommand* other = nullptr;
};

void RecordCall(KelCommand* command, int kind, void* data) {
  auto* calls = static_cast<Calls*>(data);
  calls->seen.push_back(std::string(command->GetName()) + "/" + std::to_string(kind));
  if (calls->other) {
    calls->app->RemoveSubscribe(1, calls->other);  // cancelled while the transaction closes
    calls->other = nullptr;
  }
}

TEST(Application, EndOfTransactionSubscriptionAndCancel) {
  KelApplication app;
  EXPECT_EQ(KelApplication::MainApplication(), &app);
  auto* first = new KelCommand(nullptr, "first");
  auto* second = new KelCommand(nullptr, "second");
  Calls calls;
  calls.app = &app;
  EXPECT_EQ(app.Subscribe(1, first, &calls, &RecordCall), 0);
  EXPECT_EQ(app.Subscribe(1, second, &calls, &RecordCall), 0);
  // A null function is refused with -1 and adds nothing: the count further down is 1 once `second`
  // is cancelled.
  EXPECT_EQ(app.Subscribe(1, first, &calls, nullptr), -1);
  app.EndTransaction();
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"first/1", "second/1"}));

  calls.seen.clear();
  // The callback of `first` runs before that of `second` and cancels it, so `second` must be
  // skipped in the very pass that is under way. The subscription of `first` lasts from one
  // transaction to the next.
  calls.other = second;
  app.EndTransaction();
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"first/1"}));
  EXPECT_EQ(app.GetNbSubscriptions(1), 1);
  EXPECT_EQ(app.RemoveSubscribe(1, first), 1);
  calls.seen.clear();
  app.EndTransaction();
  EXPECT_TRUE(calls.seen.empty());
  KelCommandDeletion(first);
  KelCommandDeletion(second);
}

// When run after the test above in one process, this also needs the destroyed local application to
// have stopped being the main one.
TEST(Application, NoMainApplicationWhenNoneWasMade) { EXPECT_EQ(KelApplication::MainApplication(), nullptr); }

TEST(Record, CaptureFlag) {
  KelRecord* record = KelRecord::GetMain();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->IsCapture(), 0);
  // Any non-zero value reads back as 1, not as the 5 given.
  record->SetCapture(5);
  EXPECT_EQ(record->IsCapture(), 1);
  // The main record outlives this test, so the flag is put back.
  record->SetCapture(0);
}

TEST(Errors, KelErrorRemembersWhereItWasFirstRaised) {
  int line = 0;
  try {
    try {
      // Holds the line of the throw just below; the two statements must stay adjacent.
      line = __LINE__ + 1;
      KEL_THROW(KelError("inner failure"));
    } catch (KelError& e) {
      e.SetRaisedAt("elsewhere.cpp", 1);  // a later raise keeps the first place
      // Rethrows the same object, so the outer handler sees whatever the call above did to it.
      throw;
    }
  } catch (const KelError& e) {
    EXPECT_STREQ(e.what(), "inner failure");
    EXPECT_NE(std::string(e.GetSourceFile()).find("test_commands.cpp"), std::string::npos);
    EXPECT_EQ(e.GetSourceLine(), line);
  }
}

TEST(Errors, ToolkitContextRethrowsTheErrorBeingHandled) {
  EXPECT_THROW(
      {
        KelToolkitCompatContext context;
        EXPECT_EQ(KelToolkitCompatContext::Depth(), 1);
        try {
          throw KelError("boom");
        } catch (KelError&) {
          // Called inside the handler because it throws again the exception being handled.
          // Unwinding then destroys the context, which brings the depth back to 0.
          context.Rethrow();
        }
      },
      KelError);
  EXPECT_EQ(KelToolkitCompatContext::Depth(), 0);
}

TEST(Errors, ReportsReachTheListenerAndReturn) {
  std::vector<KelReport> reports;
  {
    // The listener lives only as long as this block and writes into `reports`, which is declared
    // outside so that it can be examined afterwards.
    KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
    testing::internal::CaptureStderr();
    KelSysCheckFailureSimple("controller != NULL", "KelArxExt.m/src/KelNodeExtension", 1315);
    KelSysLogAbend("abend text", "here", 2);
    KelErrorLog::Write(1, "KelArxMain.m/src/KelNavigController", 542, "ARX_Rethrow", "Exception Rethrown !");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("controller != NULL"), std::string::npos);
  }
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_EQ(reports[0].line, 1315);
  EXPECT_EQ(reports[1].kind, KelReport::Abend);
  EXPECT_EQ(reports[2].kind, KelReport::Log);
  EXPECT_EQ(reports[2].severity, 1);
  EXPECT_EQ(reports[2].tag, "ARX_Rethrow");
  KelSysLogAbend("after the scope: nobody listens", "here", 3);
  EXPECT_EQ(reports.size(), 3u);
}

// The statement runs in a child process. The pattern wants the expression on one line and the
// source with its line number on the next.
TEST(ErrorsDeathTest, FatalErrorPrintsExpressionSourceAndLineThenAborts) {
  EXPECT_DEATH(KelFatalErrorSimple("privateData", "KelArxMain.m/src/KelNavigInstance", 151),
               "privateData.*\n.*KelArxMain.m/src/KelNavigInstance, line 151");
}

// A function-local static, built on first use, so it is ready whenever a registration function
// runs.
std::vector<std::string>& Registered() {
  static std::vector<std::string> registered;
  return registered;
}
KelModule* RegisterFirst() {
  Registered().push_back("first");
  return nullptr;
}
KelModule* RegisterSecond() {
  Registered().push_back("second");
  return nullptr;
}

TEST(Module, RunsEveryEntryBetweenTheNullBoundsOnce) {
  // The bounds passed are the first real entry and the closing null: table + 1 up to, but not
  // including, table + 3 gives two entries. Constructing the module is what runs them.
  static KelRegistrationFunction table[] = {nullptr, &RegisterFirst, &RegisterSecond, nullptr};
  KelModule module("TestModule", KelModuleInfo{table + 1, table + 3});
  EXPECT_EQ(Registered(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(module.GetNbRegistrations(), 2);
  EXPECT_STREQ(module.GetName(), "TestModule");
}

}  // namespace
