// The callback manager against a plain model, over seeded random sequences of additions,
// removals, dispatches and deaths; a failure names the seed and the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "KelCallbackManager.h"
#include "KelEventSubscriber.h"
#include "KelNotification.h"
#include "KelVar.h"

// Runs random operations on real publishers and subscribers while a plain vector of registrations
// receives the same edits, then compares the two. Additions go to the end of that vector and
// erasures keep its order, so it predicts the order of calls as well as their number. Subscribers
// write each call into one vector owned by the running sequence, which a dispatch clears first and
// compares afterwards. Any difference in a returned count, a call or a live total fails the test.
class ModelTestBaseEvent : public KelNotification {
  KEL_DECLARE_CLASS(ModelTestBaseEvent)
};
class ModelTestDerivedEvent : public ModelTestBaseEvent {
  KEL_DECLARE_CLASS(ModelTestDerivedEvent)
};
KEL_IMPLEMENT_CLASS(ModelTestBaseEvent, KelNotification, KelTypeOfClass_Implementation, "KelNull", "Tests")
KEL_IMPLEMENT_CLASS(ModelTestDerivedEvent, ModelTestBaseEvent, KelTypeOfClass_Implementation, "KelNull", "Tests")

namespace {

// One callback expected to be live. The objects are named by slot index, so when a slot's object
// is replaced its entries must be erased, or they would be credited to the newcomer.
struct Registration {
  int subscriber;
  int publisher;
  std::string name;
  void* data;
  int number;
};

// Borrows the vector of calls, which must outlive every subscriber that can still be called.
class ModelSubscriber : public KelEventSubscriber {
 public:
  ModelSubscriber(int index, std::vector<std::pair<int, int>>* calls) : _index(index), _calls(calls) {}
  void OnEvent(const char*, void*, KelNotification*, void*, int number) { _calls->push_back({_index, number}); }

 private:
  int _index;
  std::vector<std::pair<int, int>>* _calls;
};

// Plain unsigned 64-bit arithmetic, which wraps by definition, so a seed named in a failure
// replays the same sequence on any platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : _s(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. A zero n would divide by zero, so callers rule out an empty range first.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t _s;
};

// Kept small so that picks collide: 4 subscribers, 4 publishers, 3 names and 2 data values make 96
// combinations, against about 114 additions in 400 steps.
constexpr int kPublishers = 4;
constexpr int kSubscribers = 4;
// A derived event is a kind of all three names, a base event only of the first two.
const char* const kNames[] = {"KelNotification", "ModelTestBaseEvent", "ModelTestDerivedEvent"};
// Callbacks differing only in their client data are kept apart.
int kDataValues[2];

void RunSequence(std::uint64_t seed) {
  Random random(seed);
  std::vector<std::pair<int, int>> calls;
  std::vector<KelBaseUnknown*> publishers(kPublishers);
  std::vector<ModelSubscriber*> subscribers(kSubscribers);
  for (int p = 0; p < kPublishers; ++p) publishers[p] = new KelBaseUnknown;
  for (int s = 0; s < kSubscribers; ++s) subscribers[s] = new ModelSubscriber(s, &calls);
  std::vector<Registration> model;
  KelCallbackManager& manager = KelCallbackManager::Get();

  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
    // These four are drawn on every step, even when the operation ignores them. Adding or
    // reordering draws changes what each seed replays.
    const int s = random.Below(kSubscribers);
    const int p = random.Below(kPublishers);
    const std::string name = kNames[random.Below(3)];
    void* const data = &kDataValues[random.Below(2)];
    // Out of seven draws, two add and two dispatch (5 and 6 reach the default), so the table fills
    // faster than single removals empty it.
    switch (random.Below(7)) {
      case 0:
      case 1: {
        const int number =
            subscribers[s]->AddCallback(publishers[p], name.c_str(), KelCallback(&ModelSubscriber::OnEvent), data);
        ASSERT_GT(number, 0);
        // The same four values may be added twice. Both entries stay, told apart by number, and
        // one removal by name and data must then return 2.
        model.push_back({s, p, name, data, number});
        break;
      }
      case 2: {
        const auto removed = [&](const Registration& r) {
          return r.subscriber == s && r.publisher == p && r.name == name && r.data == data;
        };
        // Counted before the model is erased; no match at all must give 0.
        EXPECT_EQ(subscribers[s]->RemoveCallbacksOn(publishers[p], name.c_str(), data),
                  std::count_if(model.begin(), model.end(), removed));
        model.erase(std::remove_if(model.begin(), model.end(), removed), model.end());
        break;
      }
      case 3: {
        if (model.empty()) break;
        const Registration r = model[random.Below(static_cast<int>(model.size()))];
        EXPECT_EQ(subscribers[r.subscriber]->RemoveCallback(publishers[r.publisher], r.number), 1);
        // The entry was just picked from the model, so the search finds it and erase is not handed
        // the end iterator.
        model.erase(
            std::find_if(model.begin(), model.end(), [&](const Registration& m) { return m.number == r.number; }));
        break;
      }
      case 4: {
        // A subscriber or a publisher dies and is replaced.
        if (random.Below(2)) {
          subscribers[s]->Release();
          subscribers[s] = new ModelSubscriber(s, &calls);
          model.erase(
              std::remove_if(model.begin(), model.end(), [&](const Registration& r) { return r.subscriber == s; }),
              model.end());
        } else {
          publishers[p]->Release();
          publishers[p] = new KelBaseUnknown;
          model.erase(
              std::remove_if(model.begin(), model.end(), [&](const Registration& r) { return r.publisher == p; }),
              model.end());
        }
        break;
      }
      default: {
        calls.clear();
        const bool derived = random.Below(2);
        ModelTestBaseEvent base;
        ModelTestDerivedEvent derivedEvent;
        KelNotification* sent = derived ? static_cast<KelNotification*>(&derivedEvent) : &base;
        manager.Dispatch(publishers[p], sent);
        // With entries {2, "KelNotification", 7} and {0, "ModelTestDerivedEvent", 9} on this
        // publisher, a base event expects {2, 7} and a derived one {2, 7} then {0, 9}.
        std::vector<std::pair<int, int>> expected;
        for (const Registration& r : model)
          if (r.publisher == p && sent->IsAKindOf(r.name.c_str())) expected.push_back({r.subscriber, r.number});
        ASSERT_EQ(calls, expected);
        // Counts callbacks under every name, so the event just sent plays no part here.
        EXPECT_EQ(manager.CountCallbacks(publishers[p]),
                  std::count_if(model.begin(), model.end(), [&](const Registration& r) { return r.publisher == p; }));
      }
    }
  }
  for (ModelSubscriber* subscriber : subscribers) subscriber->Release();
  for (KelBaseUnknown* publisher : publishers) publisher->Release();
}

TEST(CallbackManagerModel, RandomSequencesAgreeWithTheModel) {
  const long liveBefore = KelCallbackManager::Get().GetLiveCount();
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    RunSequence(seed);
    // A failed ASSERT leaves RunSequence before its releases, so later seeds and the totals below
    // would be judged with leftover objects.
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(KelCallbackManager::Get().GetLiveCount(), liveBefore);
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

}  // namespace
