// The text and icon refresh of one node element, through the element's interfaces only: the
// node's text is its model object's identification strings; its icon (and whatever else the
// application adjusts) is left to the KelINavigModify found on the node's component. Both tell,
// through the element's marked flag, whether they changed anything, and put the flag back.
#ifndef KelNavigNodeRefresh_H
#define KelNavigNodeRefresh_H

class KelINavigElement;

// The marked flag as the text update left it (1, unless the view said nothing changed); 0 when
// the element has no instance or is no view node.
int KelArxUpdateNodeText(KelINavigElement* element);
// 1 when the icon update marked the element, else 0.
int KelArxUpdateNodeIcon(KelINavigElement* element);

#endif
