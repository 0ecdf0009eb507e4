/*
 * Files each watched element's name under its GetImpl(0) pointer, which OnEvent looks up as the
 * publisher to log notifications by name. A publisher without a name is logged as "?".
 */
#include "ViewTestWatcher.h"

#include "KelINavigElementEvents.h"

bool ViewTestWatcher::Watch(KelBaseUnknown* element, const std::string& name) {
  _names[element->GetImpl(0)] = name;
  return AddSubscription(element, IID_KelINavigElementEvents, "KelGREvent", KelCallback(&ViewTestWatcher::OnEvent)) > 0;
}

void ViewTestWatcher::OnEvent(const char*, void* publisher, KelNotification* notification, void*, int) {
  auto name = _names.find(publisher);
  seen.push_back(std::string(notification->IsA()) + " " + (name == _names.end() ? "?" : name->second));
  if (onEvent) onEvent(static_cast<KelBaseUnknown*>(publisher), notification);
}
