// The library's element extensions on an application's view classes:
//
//   KelArxBindElementExtensions("MyTreeNode", "MyTreeLink", "MyTreeView");
//
// binds KelNodeExtension to the node class, KelLinkExtension to the link class and
// KelContainerExtension to the container class (the classes the view's main objects stand for);
// a null name binds nothing.
// The extensions' interface bindings are made when the library is loaded.
#ifndef KelArxElementExtensions_H
#define KelArxElementExtensions_H

// Binds the library's element extensions to the view's classes; a null name binds nothing.
void KelArxBindElementExtensions(const char* nodeClass, const char* linkClass, const char* containerClass);

#endif
