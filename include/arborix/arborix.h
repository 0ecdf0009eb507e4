// arborix.h: what an application includes to show its model objects as a tree and keep it in
// step with the model, on the reference text view:
//
//   #include <arborix/arborix.h>
//
// It brings in the application object and its end of transaction (KelApplication), the
// component runtime's handles and KelMake (KelVar.h), class registration and bindings
// (KEL_DECLARE_CLASS, KelBindSelf), the interfaces a model object answers (KelINavigateObject,
// KelINavigateObject2), the container and node interfaces (KelINavigContainer, KelINavigElement,
// KelINavigNodeCtrl, KelIGraphNode), the controller with its named modes (KelNavigController),
// the redraw interface a model object asks for a refresh with (KelIRedrawEvent), the event
// subscriber and the view's notifications (KelEventSubscriber, KelGREvent), and the reference
// view (KelTextView). Link Arborix::arborix_textview (pkg-config: arborix).
#ifndef ARBORIX_ARBORIX_H
#define ARBORIX_ARBORIX_H

#include "KelApplication.h"
#include "KelDictionary.h"
#include "KelEventSubscriber.h"
#include "KelGREvent.h"
#include "KelIGraphNode.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelINavigElementEvents.h"
#include "KelINavigNodeCtrl.h"
#include "KelINavigateObject.h"
#include "KelINavigateObject2.h"
#include "KelIRedrawEvent.h"
#include "KelListValKelUnicodeString.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelTextView.h"
#include "KelTextViewNotifications.h"
#include "KelVar.h"

#endif
