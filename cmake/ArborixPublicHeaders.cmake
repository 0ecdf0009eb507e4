# The headers an installed application compiles against: every class an application, a view or a
# test of the engine's behaviour calls, with the private-data classes whose operations other
# classes call. Helpers that only the library itself includes stay out. When a public class is
# added, its header is added here; the consumption test (tests/install) compiles every header of
# this list, each alone, against the installed tree, so a public header that includes a private one fails it.
# Every public declaration of these headers has a description, which the API reference (target
# docs) shows; the test public_headers_are_described (tests/docs/DocCheck.h) fails otherwise.

set(ARBORIX_PUBLIC_HEADERS
  # the one header an application starts from (<arborix/arborix.h>)
  include/arborix/arborix.h
  # the component runtime and platform services
  platform/GenericFactory.h
  platform/KelApplication.h
  platform/KelBaseUnknown.h
  platform/KelCallbackManager.h
  platform/KelCallbackNumbers.h
  platform/KelCallbackRecord.h
  platform/KelCallbackSubscription.h
  platform/KelCommand.h
  platform/KelDictionary.h
  platform/KelEnvironment.h
  platform/KelError.h
  platform/KelErrorReport.h
  platform/KelEventSubscriber.h
  platform/KelExitList.h
  platform/KelHashObject.h
  platform/KelHashTable.h
  platform/KelInterfaceEvents.h
  platform/KelLargePageAllocator.h
  platform/KelList.h
  platform/KelListValKelUnicodeString.h
  platform/KelMetaClass.h
  platform/KelModule.h
  platform/KelObjectPool.h
  platform/KelNotification.h
  platform/KelPointerSet.h
  platform/KelPoolAllocator.h
  platform/KelRecord.h
  platform/KelSettingRepository.h
  platform/KelString.h
  platform/KelStringPointerMap.h
  platform/KelSysSimpleHashTable.h
  platform/KelTextStream.h
  platform/KelTie.h
  platform/KelTrace.h
  platform/KelTypes.h
  platform/KelUnicodeString.h
  platform/KelVar.h
  platform/LifeCycleObject.h
  # the interfaces
  interfaces/KelArxInterfaceIds.h
  interfaces/KelGREvent.h
  interfaces/KelIGraphContainer.h
  interfaces/KelIGraphFactory.h
  interfaces/KelIGraphLink.h
  interfaces/KelIGraphNode.h
  interfaces/KelIGraphNodeInit.h
  interfaces/KelINavigContainer.h
  interfaces/KelINavigElement.h
  interfaces/KelINavigElementEvents.h
  interfaces/KelINavigModify.h
  interfaces/KelINavigNodeCtrl.h
  interfaces/KelINavigateFilter.h
  interfaces/KelINavigateObject.h
  interfaces/KelINavigateObject2.h
  interfaces/KelIRedrawEvent.h
  interfaces/KelNavigAdaptor.h
  interfaces/KelViewElementOf.h
  interfaces/TIEKelIGraphFactory.h
  # the navigation core
  KelArxMain.m/src/KelArxExtraRegistrations.h
  KelArxMain.m/src/KelArxNodeRefresh.h
  KelArxMain.m/src/KelArxTransaction.h
  KelArxMain.m/src/KelListPtrKelNavigInstance.h
  KelArxMain.m/src/KelNavigController.h
  KelArxMain.m/src/KelNavigControllerPrivateData.h
  KelArxMain.m/src/KelNavigInstance.h
  KelArxMain.m/src/KelNavigInstancePrivateData.h
  KelArxMain.m/src/KelNavigPathMemory.h
  KelArxMain.m/src/KelNavigPathUpdateScope.h
  KelArxMain.m/src/KelNavigSONotification.h
  KelArxMain.m/src/KelNavigUpdateEntry.h
  KelArxMain.m/src/arx_cst.h
  # diagnostics
  diagnostics/KelARXTrace.h
  diagnostics/KelArxSwitches.h
  diagnostics/KelArxTracesStream.h
  diagnostics/KelTreeChecker.h
  diagnostics/KelTreeRepository.h
  # the element extensions and the redraw object
  KelArxExt.m/src/KelArxElementExtensions.h
  KelArxExt.m/src/KelArxLastClass.h
  KelArxExt.m/src/KelContainerExtension.h
  KelArxExt.m/src/KelLinkExtension.h
  KelArxExt.m/src/KelNodeExtension.h
  redraw/KelRedrawObject.h
  redraw/KelRedrawObjectEvtRedrawNotificationEvt.h
  redraw/TIEKelIRedrawEventKelRedrawObject.h
  # the reference text view
  view/KelTextView.h
  view/KelTextViewChildLinks.h
  view/KelTextViewElementEvents.h
  view/KelTextViewFatherLinks.h
  view/KelTextViewGraphContainer.h
  view/KelTextViewGraphLink.h
  view/KelTextViewGraphNode.h
  view/KelTextViewJournal.h
  view/KelTextViewNodeText.h
  view/KelTextViewNotifications.h
  view/KelTextViewOptions.h
)

list(TRANSFORM ARBORIX_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/)
