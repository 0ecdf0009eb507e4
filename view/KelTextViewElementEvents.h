// TIEKelTextViewElementEvents<T>: answers KelINavigElementEvents on a view node or link
// component, forwarding nothing to T but the component identity: subscriptions are kept by the
// callback manager under the component, so the TIE may come and go while callbacks stay.
#ifndef KelTextViewElementEvents_H
#define KelTextViewElementEvents_H

#include "KelINavigElementEvents.h"
#include "KelTextViewNotifications.h"
#include "KelTie.h"

template <class T>
class TIEKelTextViewElementEvents : public KelTie<KelPublisherOf<KelINavigElementEvents>, T> {
 public:
  using KelTie<KelPublisherOf<KelINavigElementEvents>, T>::KelTie;
  const char* GetSelectNotification() override { return KelTextViewSelectNotification::ClassName(); }
  const char* GetExtSelectNotification() override { return KelTextViewExtSelectNotification::ClassName(); }
  const char* GetActionNotification() override { return KelTextViewActionNotification::ClassName(); }
  const char* GetExpandNotification() override { return KelTextViewExpandNotification::ClassName(); }
  const char* GetDeleteNotification() override { return KelTextViewDeleteNotification::ClassName(); }
  const char* GetEditNotification() override { return KelTextViewEditNotification::ClassName(); }
  const char* GetMethodsNotification() override { return KelTextViewMethodsNotification::ClassName(); }
};

#endif
