// ViewTestWatcher: subscribes on view elements' KelINavigElementEvents for "KelGREvent", the way
// the library does, and writes "<notification class> <element name>" for each notification.
// `onEvent` runs inside the callback, to look at the view while the element publishes.
#ifndef ViewTestWatcher_H
#define ViewTestWatcher_H

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelEventSubscriber.h"
#include "KelNotification.h"

class ViewTestWatcher : public KelEventSubscriber {
 public:
  // Gives whether the subscription was taken.
  bool Watch(KelBaseUnknown* element, const std::string& name);
  void OnEvent(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);

  std::vector<std::string> seen;
  std::function<void(KelBaseUnknown* publisher, KelNotification* notification)> onEvent;

 private:
  std::unordered_map<const void*, std::string> _names;
};

#endif
