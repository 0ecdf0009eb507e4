// A window with a tree the engine keeps in step with a model that changes every second: a
// pantry whose jars are refilled, reordered by how full they are, added and used up. Expand,
// collapse and select rows while it changes: the rows that stay keep their place, expansion and
// selection.
//
//   arborix_qt_tree               the window, until it is closed
//   arborix_qt_tree --ticks 6     six changes as fast as the event loop runs them, then prints
//                                 the widget's rows and quits (with QT_QPA_PLATFORM=offscreen
//                                 it needs no display)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "KelApplication.h"
#include "KelDictionary.h"
#include "KelINavigateObject.h"
#include "KelIRedrawEvent.h"
#include "KelNavigController.h"
#include "KelQtTreeModel.h"
#include "KelQtTreeView.h"

// A model object: a name, a fill level shown after it when it has one, and children in order.
class PantryItem : public KelINavigateObject {
  KEL_DECLARE_CLASS(PantryItem)
 public:
  explicit PantryItem(std::string name, int level = -1) : _name(std::move(name)), _level(level) {}
  KelListValKelUnicodeString* GetIdentifiers() override {
    auto* identifiers = new KelListValKelUnicodeString;
    identifiers->Append(KelUnicodeString(_name));
    if (_level >= 0) identifiers->Append(KelUnicodeString("(" + std::to_string(_level) + ")"));
    return identifiers;
  }
  KelListValKelBaseUnknown_var* GetChildren() override {
    auto* children = new KelListValKelBaseUnknown_var;
    for (const KelVar<PantryItem>& child : _children) children->Append(KelBaseUnknown_var(child.get()));
    return children;
  }
  // Tells the engine that this object changed; the next end of transaction shows it.
  void Changed() { KelIRedrawEvent_var(this)->Redraw(); }

  int Level() const { return _level; }
  void Fill(int more) { _level += more; }
  std::vector<KelVar<PantryItem>>& Children() { return _children; }

 private:
  std::string _name;
  int _level;
  std::vector<KelVar<PantryItem>> _children;
};
KEL_IMPLEMENT_CLASS(PantryItem, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "QtTreeExample")

namespace {

// One change of the model: a jar is refilled, the jars are put fullest first, and now and then
// a jar is added or the emptiest is used up.
void Change(PantryItem& spices, int tick) {
  std::vector<KelVar<PantryItem>>& jars = spices.Children();
  if (tick % 4 == 0) jars.push_back(KelMake<PantryItem>("Jar " + std::to_string(tick), 1));
  if (tick % 5 == 0 && jars.size() > 1)
    jars.erase(std::min_element(jars.begin(), jars.end(),
                                [](const auto& a, const auto& b) { return a->Level() < b->Level(); }));
  PantryItem& refilled = *jars[static_cast<std::size_t>(tick) % jars.size()];
  refilled.Fill(tick);
  refilled.Changed();
  std::stable_sort(jars.begin(), jars.end(), [](const auto& a, const auto& b) { return a->Level() > b->Level(); });
  spices.Changed();
}

void PrintRows(const KelQtTreeView& view, const QModelIndex& parent, int indent) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    const char* marker = !model->hasChildren(index) ? "[ ]" : view.isExpanded(index) ? "[-]" : "[+]";
    std::printf("%*s%s %s\n", indent, "", marker, index.data().toString().toUtf8().constData());
    PrintRows(view, index, indent + 2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int ticks = 0;
  if (argc == 3 && std::strcmp(argv[1], "--ticks") == 0) ticks = std::max(1, std::atoi(argv[2]));
  QApplication qt(argc, argv);
  KelBindSelf<PantryItem, KelINavigateObject>();
  KelApplication application;
  KelQtTreeView view;
  view.setWindowTitle("Arborix: the pantry");
  view.resize(360, 420);
  {
    KelINavigContainer_var container(view.GetContainer());
    auto tree = KelMake<KelNavigController>(container, nullptr);  // let go of before the view
    tree->SetDepth(3);

    auto pantry = KelMake<PantryItem>("Pantry");
    auto spices = KelMake<PantryItem>("Spices");
    auto tea = KelMake<PantryItem>("Tea");
    for (const char* name : {"Cumin", "Basil", "Apricot"}) spices->Children().push_back(KelMake<PantryItem>(name, 2));
    tea->Children().push_back(KelMake<PantryItem>("Green", 5));
    pantry->Children().push_back(spices);
    pantry->Children().push_back(tea);
    container->AddRoot(pantry);
    application.EndTransaction();

    int tick = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      Change(*spices, ++tick);
      application.EndTransaction();  // only what changed catches up
      if (ticks && tick == ticks) qt.quit();
    });
    timer.start(ticks ? 0 : 1000);
    view.show();
    const int code = qt.exec();
    if (ticks) PrintRows(view, QModelIndex(), 0);
    if (code != 0) return code;
  }
  return 0;
}
