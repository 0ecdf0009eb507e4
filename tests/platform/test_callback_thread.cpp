// Checked builds stop a second thread that frees an object with callbacks, or adds or dispatches
// one; plain objects made and freed there pass.
#include <gtest/gtest.h>

#include <thread>

#include "KelEventSubscriber.h"
#include "KelNotification.h"
#include "KelVar.h"

namespace {

class ThreadTestListener : public KelEventSubscriber {
 public:
  void OnEvent(const char*, void*, KelNotification*, void*, int) { ++calls; }
  int calls = 0;
};

// A publisher with one callback of a listener, both made on this (the test's) thread.
struct Subscribed {
  Subscribed() { listener->AddCallback(publisher.get(), "KelNotification", KelCallback(&ThreadTestListener::OnEvent)); }
  KelBaseUnknown_var publisher = KelMake<KelBaseUnknown>();
  KelVar<ThreadTestListener> listener = KelMake<ThreadTestListener>();
};

template <class Work>
void OnSecondThread(Work work) {
  std::thread second(work);
  second.join();
}

TEST(CallbackThread, ObjectsWithoutCallbacksAreMadeAndFreedOnASecondThread) {
  Subscribed subscribed;  // the first thread has callbacks running
  KelBaseUnknown_var madeHere = KelMake<KelBaseUnknown>();
  int made = 0;
  OnSecondThread([&] {
    for (int n = 0; n < 1000; ++n, ++made) KelMake<ThreadTestListener>();
    madeHere = nullptr;  // made on the first thread, freed on the second
  });
  EXPECT_EQ(made, 1000);
  EXPECT_FALSE(madeHere);
  KelNotification notification;
  EXPECT_EQ(KelCallbackManager::Get().Dispatch(subscribed.publisher.get(), &notification), 1);
  EXPECT_EQ(subscribed.listener->calls, 1);
}

#if KEL_CHECK_THREAD
constexpr const char* kReport = "a callback was .* on a second thread";

TEST(CallbackThreadDeathTest, FreeingAPublisherWithACallbackOnASecondThreadStops) {
  Subscribed subscribed;
  EXPECT_DEATH(OnSecondThread([&] { subscribed.publisher = nullptr; }), kReport);
}

TEST(CallbackThreadDeathTest, FreeingASubscriberWithACallbackOnASecondThreadStops) {
  Subscribed subscribed;
  EXPECT_DEATH(OnSecondThread([&] { subscribed.listener = nullptr; }), kReport);
}

TEST(CallbackThreadDeathTest, AddingOrDispatchingACallbackOnASecondThreadStops) {
  Subscribed subscribed;
  EXPECT_DEATH(OnSecondThread([&] {
                 subscribed.listener->AddCallback(subscribed.publisher.get(), "KelNotification",
                                                  KelCallback(&ThreadTestListener::OnEvent));
               }),
               kReport);
  KelNotification notification;
  EXPECT_DEATH(OnSecondThread([&] { KelCallbackManager::Get().Dispatch(subscribed.publisher.get(), &notification); }),
               kReport);
}
#endif

}  // namespace
